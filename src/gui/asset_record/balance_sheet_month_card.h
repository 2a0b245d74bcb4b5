#pragma once

#include "base/asset_record/asset_trend_data_loader.h"

#include <QWidget>

#include <optional>

class QLabel;
class ThemedGlyph;
class UserSession;

// The change chip of a month card: the size of the rate in percent with one decimal and an
// arrow, in the income colour when rising and the expense colour otherwise, on that colour at
// 10 %.
class BalanceSheetChangeLabelWidget : public QWidget
{
    Q_OBJECT
public:
    BalanceSheetChangeLabelWidget(double rate, bool rising, QWidget *parent = nullptr);

    QString text() const;
    bool rising() const { return rising_; }
    QColor color() const;
    // The arrow after the rate: up when rising, down otherwise, in `color()`.
    ThemedGlyph *arrow() const { return arrow_; }
    // Gives the text and arrow the colour of the theme in use (its card calls it on a switch).
    void applyTheme();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool rising_;
    QLabel *text_;
    ThemedGlyph *arrow_;
};

// The "Real-time" tag of the current month's card (top-right and bottom-left corners rounded);
// a tap explains where the current and the past months' sheets come from.
class BalanceSheetRealTimeLabel : public QWidget
{
    Q_OBJECT
public:
    explicit BalanceSheetRealTimeLabel(QWidget *parent = nullptr);

    // Gives the tag the secondary colour of the theme in use (its card calls it on a switch).
    void applyTheme();
    // The help icon after the text, in the secondary colour.
    ThemedGlyph *helpIcon() const { return help_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *text_ = nullptr;
    ThemedGlyph *help_ = nullptr;
};

// The card of one month: net assets with the change chip, the change against the month before,
// assets and liabilities, and the asset share as a blue bar over orange. A tap opens the month's
// balance sheet.
class BalanceSheetWidgetContent : public QWidget
{
    Q_OBJECT
public:
    // `session`: the signed-in user whose balance sheet a tap opens.
    BalanceSheetWidgetContent(
        BalanceSheetPtr sheet, bool isFirst, UserSession &session, QWidget *parent = nullptr);

    const BalanceSheetPtr &sheet() const { return sheet_; }
    BalanceSheetChangeLabelWidget *changeChip() const { return chip_; }
    QLabel *changeLine() const { return changeLine_; }
    BalanceSheetRealTimeLabel *realTimeLabel() const { return realTime_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Gives every text of the card the colours of the theme in use: at construction and after
    // every theme switch.
    void applyTheme();

    BalanceSheetPtr sheet_;
    UserSession &session_;
    QList<QLabel *> captions_; // the titles, in the caption style
    QLabel *net_ = nullptr;
    QList<QLabel *> totals_; // the assets and liabilities
    BalanceSheetChangeLabelWidget *chip_ = nullptr;
    QLabel *changeLine_ = nullptr;
    BalanceSheetRealTimeLabel *realTime_ = nullptr;
    QWidget *card_ = nullptr;
};

// One tile of the trend's timeline: at the start a circle in the secondary colour with the
// sheet's two-digit month, the year under it when given (the timeline reaches over several
// years), a thin line above it (not on the first tile) and below it (not on the last), and the
// month's card beside it when the sheet has rows.
class BalanceSheetWidgetStyle1 : public QWidget
{
    Q_OBJECT
public:
    BalanceSheetWidgetStyle1(BalanceSheetPtr sheet, bool hasNext, bool isFirst,
        UserSession &session, QWidget *parent = nullptr);

    BalanceSheetWidgetContent *content() const { return content_; }
    QString monthText() const;
    // The year written under the circle; empty when none is.
    QString yearText() const { return year_ ? QString::number(*year_) : QString(); }
    void setYear(std::optional<int> year);
    bool lineAbove() const { return !isFirst_; }
    bool lineBelow() const { return hasNext_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BalanceSheetPtr sheet_;
    bool hasNext_;
    bool isFirst_;
    UserSession &session_;
    BalanceSheetWidgetContent *content_ = nullptr;
    std::optional<int> year_;
};
