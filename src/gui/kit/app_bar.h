#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QLabel;
class QHBoxLayout;
class QMenu;
class IconButton;

// The options of an app bar. Fields in alphabetical order, so designated initialisers read
// `NXAppBar::build(title, {.actions = {refresh}, .centerTitle = true})`.
struct AppBarOptions
{
    // Views at the end of the bar, in order (the bar takes them over).
    QList<QWidget *> actions {};
    // Without `leading` or `closeIcon`: a back arrow when there is a page to go back to. The
    // back arrow and `closeIcon` ask the route's leave guards first (gui/navigation/leave_guard.h).
    bool automaticallyImplyLeading = true;
    // Invalid: the theme's surface colour.
    QColor backgroundColor {};
    bool centerTitle = false;
    // An icon (Icons ligature) that replaces `leading` and closes the page or sheet.
    QString closeIcon {};
    // A view at the start of the bar.
    QWidget *leading = nullptr;
    // Called on a tap anywhere on the bar (after the scroll to the top, when asked).
    std::function<void()> onTap {};
    // The page's primary scroll view for `tapScrollToTop`; none: the first scroll view of the
    // page that holds the bar.
    QAbstractScrollArea *scrollTarget = nullptr;
    // A tap on the bar scrolls the page to the top.
    bool tapScrollToTop = false;
    // A view that replaces the title text.
    QWidget *titleWidget = nullptr;
    // A 0.5 line under the bar in the light theme.
    bool withDivider = true;
};

// The options of one action of a bar (`NXAppBar::buildSimpleBarAction`), alphabetical.
struct BarActionOptions
{
    // An icon of the icon font (Icons ligature); wins over `iconAsset`.
    QString icon {};
    // A packaged picture (resource path), drawn at 24 x 24 and tinted.
    QString iconAsset {};
    // Invalid: the bar's text colour.
    QColor iconColor {};
    // The text of a text action (used when neither icon is given).
    QString title {};
    QString tooltips {};
};

// The app bar of a page: 56 high, full width; leading view, title, actions; the surface colour
// unless told otherwise; a hairline under it in the light theme. Pages build it through
// `NXAppBar::build` and set its title again in their `retranslate`.
//
// The actions never reach over the leading view: when they are wider than the room beside it
// and beside the start of the title (its first 96, or all of it when shorter), the first ones
// that fit stay in the bar and the rest move into a menu behind a "more" button at the end (each
// entry named by its action's tooltip, accessible name or text; choosing it clicks the action).
// They come back as the bar widens.
class NXAppBar : public QWidget
{
    Q_OBJECT
public:
    NXAppBar(const QString &title, const AppBarOptions &options, QWidget *parent = nullptr);

    // The app bar of a page: `title` and `options`, without parent (the page's layout takes it).
    static NXAppBar *build(const QString &title, const AppBarOptions &options = {});

    void setTitle(const QString &title);
    QString title() const;
    void setActions(const QList<QWidget *> &actions);
    const AppBarOptions &options() const { return options_; }

    // Whether a tap on the bar does something (scroll to top or `onTap`).
    bool isTappable() const;
    // The implied back button or the close button, when shown.
    QWidget *leadingButton() const;
    // The actions moved into the "more" menu for lack of room, in order, and the button that
    // opens it (hidden while every action fits).
    QList<QWidget *> overflowActions() const { return overflowed_; }
    QWidget *moreButton() const;
    // Opens the "more" menu under its button; the menu (deleted when closed) is returned.
    QMenu *openOverflowMenu();

    // One action of a bar: an icon button, or a text button when no icon is given. Either takes
    // the second half of a double click only after a click of its own (`OwnDoubleClickGuard`).
    static QWidget *buildSimpleBarAction(std::function<void()> onPressed,
        const BarActionOptions &options, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A title or action box whose content asks for another size (tabs whose style arrived
    // later, a longer text) is placed again.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateLeading();
    // The bar's Tab stops in the order shown (leading, title, actions).
    void orderTabStops();
    void applyColors();
    void placeChildren();
    // Moves the actions that do not fit in `room` into the "more" menu and back.
    void fitActions(int room);
    QColor foreground() const;

    AppBarOptions options_;
    QWidget *leadingBox_;
    QHBoxLayout *leadingLayout_;
    QWidget *titleBox_;
    QLabel *titleLabel_ = nullptr;
    QWidget *actionsBox_;
    QHBoxLayout *actionsLayout_;
    QPointer<IconButton> implied_;
    IconButton *more_ = nullptr;
    QList<QWidget *> overflowed_;
    bool placing_ = false;
    bool pressed_ = false;
};

// A whole-bar tap target around any bar view (the home layouts scroll their list to the top).
class ClickableAppBar : public QWidget
{
    Q_OBJECT
public:
    ClickableAppBar(std::function<void()> onTap, QWidget *bar, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> onTap_;
};

// The bar's bottom line as a view of its own: 0.5 high in the divider colour.
QWidget *buildAppBarBottomLine();

// Scrolls `area` to offset 0, animated over 1 s (ease-out circular); nothing without a view.
void commonScrollToTop(QAbstractScrollArea *area);
