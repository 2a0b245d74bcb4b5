#pragma once

#include "gui/kit/sheet_title_widget.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class NXButtonCommon;

// The header of a sheet: a `SheetTitleWidget` with the title, the subtitle and, at its end, the
// extra action (when given) and a close button (a circle in the canvas colour around a close
// icon in the hint colour, tooltip "Close") that closes the sheet.
class SimpleSheetHeaderWidget : public SheetTitleWidget
{
    Q_OBJECT
public:
    SimpleSheetHeaderWidget(const QString &title, const QString &subTitle = QString(),
        std::optional<ActionItem> extraAction = std::nullopt, QWidget *parent = nullptr);

    QAbstractButton *closeButton() const { return close_; }

private:
    QAbstractButton *close_;
};

// The foot button of a sheet: a raised button (corner radius 8) in `background` (invalid: the
// theme's colour for raised buttons) stretched between 16 of space at the sides.
class SimpleSheetConfirmButtonWidget : public QWidget
{
    Q_OBJECT
public:
    SimpleSheetConfirmButtonWidget(const QString &text, std::function<void()> onPressed,
        const QColor &background = QColor(), QWidget *parent = nullptr);

    NXButtonCommon *button() const { return button_; }

private:
    NXButtonCommon *button_;
};

// What the foot of a tips sheet offers. Fields in alphabetical order.
struct TipsSheetArgs
{
    // The cancel button shows when the text is not empty; it runs `onCancel`.
    QString cancelText {};
    // The confirm button shows whenever a text is given (even an empty one).
    std::optional<QString> confirmText {};
    std::function<void()> onCancel {};
    // Called with the sheet; it closes the sheet itself when it should.
    std::function<void(QWidget *)> onConfirm {};
};

// The frame of the tips lists: the header, 12 of space, then a list as high as its content:
// the rows, 12 of space, the cancel button (the hint colour) above the confirm button, and the
// bottom spacer.
class TipsListSheetFrame : public QWidget
{
    Q_OBJECT
public:
    TipsListSheetFrame(
        const QString &title, QList<QWidget *> rows, TipsSheetArgs args, QWidget *parent = nullptr);

    SimpleSheetHeaderWidget *header() const { return header_; }
    const QList<QWidget *> &rows() const { return rows_; }
    SimpleSheetConfirmButtonWidget *cancelButton() const { return cancel_; }
    SimpleSheetConfirmButtonWidget *confirmButton() const { return confirm_; }
    QSize sizeHint() const override;
    // As high as the header and the list with its wrapped sentences laid out at `width` (the
    // list's scroll area passes no height for a width on).
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    SimpleSheetHeaderWidget *header_;
    QList<QWidget *> rows_;
    QWidget *content_;
    SimpleSheetConfirmButtonWidget *cancel_ = nullptr;
    SimpleSheetConfirmButtonWidget *confirm_ = nullptr;
};

// A tips sheet over items of type T; `rowOf(item, index)` makes the row of each.
template<typename T> class BaseTipsListSheet : public TipsListSheetFrame
{
public:
    using RowBuilder = std::function<QWidget *(const T &, int)>;

    BaseTipsListSheet(const QString &title, const QList<T> &items, RowBuilder rowOf,
        TipsSheetArgs args = {}, QWidget *parent = nullptr)
        : TipsListSheetFrame(title, buildRows(items, rowOf), std::move(args), parent)
        , items_(items)
    { }

    const QList<T> &items() const { return items_; }

private:
    static QList<QWidget *> buildRows(const QList<T> &items, const RowBuilder &rowOf)
    {
        QList<QWidget *> rows;
        for (int i = 0; i < items.size(); ++i)
            rows << rowOf(items.at(i), i);
        return rows;
    }
    QList<T> items_;
};

// A row of a numbered tips list: a 24 circle in the small body colour showing the position plus
// one in the on-secondary colour, then the sentence.
class ListItemWidget : public QWidget
{
    Q_OBJECT
public:
    ListItemWidget(int index, const QString &text, QWidget *parent = nullptr);

    QString number() const;
    QLabel *textLabel() const { return text_; }

private:
    QWidget *circle_;
    QLabel *text_;
};

// A numbered list of sentences.
class IndexTipsListSheet : public BaseTipsListSheet<QString>
{
    Q_OBJECT
public:
    IndexTipsListSheet(const QString &title, const QStringList &sentences, TipsSheetArgs args = {},
        QWidget *parent = nullptr);
};

// One tile of a tile tips list.
struct TileItem
{
    QString title;
    QString text {};
    // The address of an SVG picture (from the resource host).
    QString picture {};
};

// A row of a tile tips list: the SVG picture (32 x 32; none without an address, and left out once
// it is known not to load), the title in weight 500 and the text under it in the small body style
// (none without text).
class TileTipsItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TileTipsItemWidget(const TileItem &item, QWidget *parent = nullptr);

    QWidget *picture() const { return picture_; }
    QLabel *textLabel() const { return text_; }

private:
    QWidget *picture_ = nullptr;
    QLabel *text_ = nullptr;
};

class TileTipsListSheet : public BaseTipsListSheet<TileItem>
{
    Q_OBJECT
public:
    TileTipsListSheet(const QString &title, const QList<TileItem> &tiles, TipsSheetArgs args = {},
        QWidget *parent = nullptr);
};

// One paragraph: the header, the body (line height 1.6, 16 at the sides, 12 above and below),
// an optional full-width confirm button, 24 of space and the bottom spacer; scrollable.
class SimpleTipsSheet : public QWidget
{
    Q_OBJECT
public:
    SimpleTipsSheet(const QString &title, const QString &body,
        std::optional<QString> confirmText = std::nullopt,
        std::function<void(QWidget *)> onConfirm = {}, QWidget *parent = nullptr);

    QLabel *bodyLabel() const { return body_; }
    SimpleSheetConfirmButtonWidget *confirmButton() const { return confirm_; }
    QSize sizeHint() const override;

private:
    QWidget *content_;
    QLabel *body_;
    SimpleSheetConfirmButtonWidget *confirm_ = nullptr;
};
