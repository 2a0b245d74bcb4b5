#pragma once

#include "gui/theme/app_theme.h"

#include <QColor>
#include <QLabel>
#include <QMargins>

#include <optional>

// A small tag of a bill row: the text on one line, cut with an ellipsis, in the hint colour at
// size 10 (the default size when `normalSize`), on the hint colour at 15 % with corner radius 2,
// `rightMargin` after it.
class NXLabelWidget : public QLabel
{
    Q_OBJECT
public:
    NXLabelWidget(const QString &text, double rightMargin = 0, bool normalSize = false,
        QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double rightMargin_;
};

// A text in `textStyle` on a `color` background with corner radius 2, `margin` around it. Without
// a style: the small body size in the text colour that reads best on `color`.
class ColoredLabel : public QLabel
{
    Q_OBJECT
public:
    ColoredLabel(const QString &text, const QColor &color, QMargins margin,
        std::optional<TextStyle> textStyle = std::nullopt, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
    QMargins margin_;
};

// A status badge: " text " in white at size 12 on `color` with corner radius 24.
class StatusBadgeWidget : public QLabel
{
    Q_OBJECT
public:
    StatusBadgeWidget(const QString &text, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
};

// The label of one segment of a segmented control: 8 of space at the sides and size 12 when
// `compact`, else 12 of space in the default style.
class CupertinoSegItem : public QLabel
{
    Q_OBJECT
public:
    explicit CupertinoSegItem(const QString &text, bool compact = false, QWidget *parent = nullptr);
};
