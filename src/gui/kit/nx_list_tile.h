#pragma once

#include "gui/kit/option_item.h"

#include <QList>

#include <functional>
#include <optional>

class QLabel;

// The named arguments of a settings row, in alphabetical order.
struct NXListTileArgs
{
    // Background; invalid: the card colour.
    QColor color {};
    // A leading icon view (12 of space follows it).
    QWidget *icon = nullptr;
    std::function<void()> onTap {};
    // The outline of the row's surface; none: a rectangle.
    std::optional<CornerRadii> shape {};
    QString subTitle {};
    QString title {};
    // Used instead of `title`.
    QWidget *titleWidget = nullptr;
    QWidget *trailing = nullptr;
};

// The row of every settings page: icon, title (with the subtitle under it in the small body
// style) filling the width, trailing view; the list-row inset at the sides; 8 above and below
// when the trailing view is a switch or when there is a subtitle, else 16.
class NXListTile : public RowSurface
{
    Q_OBJECT
public:
    explicit NXListTile(NXListTileArgs args, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *subTitleLabel() const { return subTitle_; }
    int verticalPadding() const { return padding_; }

private:
    QLabel *title_ = nullptr;
    QLabel *subTitle_ = nullptr;
    int padding_;
};

// The named arguments of a row with a long value, in alphabetical order.
struct LongTrailingArgs
{
    std::function<void()> onTap {};
    std::optional<CornerRadii> shape {};
    bool showDivider = false;
    QString subTitle {};
    QString title {};
    // None: the row value style (`rowValueStyle`).
    std::optional<TextStyle> trailingStyle {};
    // Drawn right after the value text and never cut (an amount after an account's name).
    QString trailingSuffix {};
    // None: the value's style. Called again when the theme changes.
    std::function<TextStyle()> trailingSuffixStyle {};
    QString trailingText {};
    // Used instead of `trailingText` when not empty (taken over by the row).
    QList<QWidget *> trailingWidgets {};
};

// A row whose value may be long: the title block takes the width it needs (one line each, in
// the row styles), 12 of space, then the trailing part fills the rest: the trailing
// views aligned to the right, or the value text right-aligned on one line, cut with an ellipsis
// (its suffix stays whole), and an arrow in its colour. 16 above and below (12 with a subtitle); a
// 0.5 bottom line when `showDivider`.
class ListTileWithLongTrailing : public RowSurface
{
    Q_OBJECT
public:
    explicit ListTileWithLongTrailing(LongTrailingArgs args, QWidget *parent = nullptr);

    QLabel *trailingLabel() const { return trailing_; }
    QLabel *suffixLabel() const { return suffix_; } // null without a suffix
    QWidget *arrow() const { return arrow_; }
    QLabel *titleLabel() const { return title_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    QString fullTrailing_;
    QLabel *title_;
    QLabel *trailing_ = nullptr;
    QLabel *suffix_ = nullptr;
    QWidget *arrow_ = nullptr;
};

// A settings row of a title and a value text (none: empty) in the row value style, or a trailing
// view.
NXListTile *buildListTitle(const QString &title, const QString &value = QString(),
    std::function<void()> onTap = {}, QWidget *trailingWidget = nullptr);
