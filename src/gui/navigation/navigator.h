#pragma once

#include "gui/navigation/route_result.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class OverlayRouteHost;
class QPropertyAnimation;

// How a sheet is shown. Fields in alphabetical order, so designated initialisers read
// `{.isFullHeight = true}`.
struct SheetOptions
{
    // Tap outside (and Escape) closes the sheet or dialog.
    bool barrierDismissible = true;
    // The sheet's background; invalid: the theme's surface (dialogs: the dialog background).
    QColor backgroundColor {};
    // Dragging the sheet's handle down closes it (bottom sheets only).
    bool enableDrag = true;
    // Dialogs only: the content covers the whole window, over the barrier, without a frame of
    // its own (the busy dialog lays its box out itself and takes every tap).
    bool fillWindow = false;
    // The bottom sheet may take more than half of the window: its height stays between 40 % and
    // 80 % of the window's height.
    bool isFullHeight = false;
    // A dialog whatever the layout.
    bool showAsDialog = false;
};

// The one navigator of the window: a stack of routes. A route is a full page, a bottom sheet or
// a dialog; pages cover what is below them, sheets and dialogs lie over it with a dimmed
// barrier. Every route has a result that its opener may await. The navigator owns the widgets
// of its routes and deletes them when they leave.
//
// Route contents that implement `RouteAware` (every `BasePage`) are started once they are on the
// navigator and disposed when they leave it.
class Navigator : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Page, BottomSheet, Dialog };

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator holding `widget`; the window's navigator when `widget` is outside any (or
    // null). Null only before the window exists.
    static Navigator *of(const QWidget *widget);
    // The navigator of the application window.
    static Navigator *root();
    static void setRoot(Navigator *navigator);

    // Page transitions and sheet animations; tests and screenshots turn them off.
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    // Pushes `page` as a new full page above every route; returns at once.
    void push(QWidget *page);
    // Pushes `page` and completes with the result it is closed with.
    QCoro::Task<QVariant> pushForResult(QWidget *page);
    // Replaces the top route by the page `page`; the replaced route completes with `result`.
    void replace(QWidget *page, QVariant result = {});
    // Puts `page` as a full page right above the route that is or holds `below`, under the routes
    // above that one, without an animation (it rebuilds a trail of pages under what shows); on
    // top when it lands there. False (and `page` is deleted) when no route holds `below`.
    bool insertPage(const QWidget *below, QWidget *page);
    // Takes the page route whose content is `page` off the stack without ending it: the page
    // stays started, unparented and hidden, for its caller to place elsewhere (the window's
    // layouts move a page between them); the routes above it stay. Null when `page` is no page
    // route's content or is the first page.
    QWidget *takePage(const QWidget *page);
    // Shows `content` over the routes as a bottom sheet or a dialog and completes with the
    // result it is closed with.
    QCoro::Task<QVariant> showOverlay(QWidget *content, Kind kind, SheetOptions options = {});

    // Closes the top route with `result`; false (and nothing happens) when only the first page
    // is left.
    bool pop(QVariant result = {});
    // Closes the route whose content is or holds `widget`, with `result`; the routes above it
    // stay. False when no route holds it or it is the first page.
    bool close(const QWidget *widget, QVariant result = {});
    // Closes every route above the first page.
    void popToFirst();

    // While covered (the app lock is up), only the first route stays shown and nothing in the
    // navigator takes input; routes opened meanwhile stay hidden until it is uncovered.
    void setCovered(bool covered);
    bool isCovered() const { return covered_; }

    bool canPop() const { return routes_.size() > 1; }
    int depth() const { return static_cast<int>(routes_.size()); }
    // The content of the top route, of the route at `index` (0 is the first page).
    QWidget *top() const;
    QWidget *contentAt(int index) const;
    Kind kindAt(int index) const;
    // Whether a sheet or a dialog is open.
    bool hasOverlay() const;
    // The content of the route that is or holds `widget`; null when none.
    QWidget *routeContentOf(const QWidget *widget) const;
    // True when `widget` lies in the first route (which has nothing to go back to).
    bool isInFirstRoute(const QWidget *widget) const;

Q_SIGNALS:
    // After every push, pop, replace or close.
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Escape, the Back key (Alt+Left) and the mouse's back button that no view inside took
    // leave the top page as its back arrow does (its leave guards asked first); never the first
    // page, nor anything while the lock covers the window.
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Route
    {
        QPointer<QWidget> content;
        // The page itself for pages; the overlay host for sheets and dialogs.
        QPointer<QWidget> host;
        Kind kind = Kind::Page;
        std::shared_ptr<RouteResult> result;
    };

    // Gives the keys to a page that has come to the top: the child it last had focused, else
    // the page itself (so that keys it does not take still reach the navigator).
    static void focusPage(QWidget *content);
    // The keys for a route as it opens or comes to the top again: a page as `focusPage`, a
    // sheet or dialog where it had them, else where it first gave them.
    static void focusRoute(const Route &route);
    bool leaveTopPage();

    std::shared_ptr<RouteResult> addRoute(QWidget *content, Kind kind, const SheetOptions &options);
    void removeRoute(int index, QVariant result, bool animate);
    int indexOfContentHolding(const QWidget *widget) const;
    void onContentDestroyed(QObject *content);
    void restack();
    void animateIn(const Route &route);
    void animateOutAndDelete(QWidget *host, Kind kind);

    QList<Route> routes_;
    bool tearingDown_ = false;
    bool covered_ = false;
};

// The ways pages open pages and sheets. `context` is any widget of the opening page.

// Pushes `page` as a new full page; returns at once.
void gotoPage(QWidget *context, QWidget *page);
// Pushes `page` and completes with the result it is closed with (`closeRoute(this, value)`).
QCoro::Task<QVariant> gotoPageForResult(QWidget *context, QWidget *page);
// Shows `content` modally: as a dialog on the desktop layout (a window 1100 or more wide) or
// with `showAsDialog`, else as a bottom sheet; completes when it is closed, with the result it
// was closed with. The dialog frame has corner radius 12 and holds its content to at most 40 % of
// the window's width and 75 % of its height.
QCoro::Task<QVariant> showSheet(QWidget *context, QWidget *content, SheetOptions options = {});
// Closes the page, sheet or dialog that holds `inside` with `result`.
bool closeRoute(const QWidget *inside, QVariant result = {});
