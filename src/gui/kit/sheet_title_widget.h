#pragma once

#include "gui/theme/app_theme.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// One button of a sheet's title row. Fields in alphabetical order.
struct ActionItem
{
    // No outline.
    bool borderless = false;
    // Shown instead of the button; every other field is then ignored. The title row takes it over.
    QWidget *customView = nullptr;
    // The theme's secondary colour instead of the medium body text colour.
    bool highlight = false;
    // A glyph of the icon font (`Icons`).
    QString icon {};
    // Text first, then the icon (and the text not bold).
    bool iconAfterText = false;
    // None: the button is disabled.
    std::function<void()> onPressed {};
    // Read by accessibility tools for a text-only or icon-only button.
    QString semanticLabel {};
    QString text {};
    // Used only for a text-only button (made bold); its colour, when valid, replaces the
    // button's text and outline colour.
    std::optional<TextStyle> textStyle {};
};

// The button of an `ActionItem`: outlined (corner radius 8, 8 of space at the sides) unless
// borderless; icon and text (icon 20, gap 2, bold text; 64 x 32 at least), text only (bold;
// 64 x 32) or icon only (48 x 36).
class ListSheetActionButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ListSheetActionButton(ActionItem item, QWidget *parent = nullptr);

    // The view of `item`: its custom view when it has one, else a button.
    static QWidget *create(ActionItem item);

    QColor color() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    ActionItem item_;
};

// The title row of a sheet: the title (or a title view) in size 18, weight 600, one line (ending
// in an ellipsis when the actions need its room), the subtitle under it in the small body style,
// and the actions at the end, 12 apart; a divider line along its bottom edge.
class SheetTitleWidget : public QWidget
{
    Q_OBJECT
public:
    SheetTitleWidget(const QString &title, const QString &subTitle = QString(),
        QList<ActionItem> actions = {}, QWidget *titleView = nullptr, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QLabel *subTitleLabel() const { return subTitle_; }
    // The views of the actions, in order.
    const QList<QWidget *> &actionViews() const { return actions_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_ = nullptr;
    QLabel *subTitle_ = nullptr;
    QList<QWidget *> actions_;
};

// The close button of a sheet's title row: a circle in the canvas colour around a close icon in
// the hint colour (tooltip "Close"); a click leaves the sheet or dialog that holds it as a tap
// outside does, asking its leave guards first.
QAbstractButton *buildSheetCloseButton();

// The title of a sheet: one line in the app bar's title style, 16 of space on every side.
QLabel *buildSheetTitle(const QString &title);
