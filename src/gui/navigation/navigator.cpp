#include "gui/navigation/navigator.h"

#include "base/utils/responsive.h"
#include "gui/navigation/base_page.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/overlay_route_host.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QTextEdit>
#include <QVariantAnimation>

namespace {

// Whether a control is given the keys as its sheet or dialog opens: one that is typed into (a
// text field) or moved in (a list). A button, chip or row is not: it would draw its focus ring
// for a sheet opened by the mouse, and Return would press it; Tab reaches it from the host.
bool takesKeysOnOpen(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
        || qobject_cast<const QAbstractItemView *>(w);
}

// Where the keys go in a sheet or dialog just shown: the child it chose itself (when it showed),
// else the content itself when it takes focus by Tab (a sheet that handles its own keys and
// whose buttons Return should not press before the user tabs to one), or else the first child
// in its focus chain that takes focus by Tab and is typed or moved in (`takesKeysOnOpen`);
// none: the host keeps them (Escape reaches it, Tab goes to the first control).
QWidget *firstFocus(QWidget *content)
{
    if (QWidget *chosen = content->focusWidget(); chosen && content->isAncestorOf(chosen))
        return chosen;
    if (content->focusPolicy() & Qt::TabFocus)
        return content;
    for (QWidget *w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain()) {
        if (!content->isAncestorOf(w))
            break;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(content) && w->isEnabled()
            && takesKeysOnOpen(w))
            return w;
    }
    return nullptr;
}

// Whether `w` or a widget inside it holds the keys.
bool holdsKeysIn(const QWidget *w)
{
    const QWidget *holder = QApplication::focusWidget();
    return holder && (holder == w || w->isAncestorOf(holder));
}

QPointer<Navigator> gRoot;
bool gAnimations = true;

constexpr int kPageInMs = 180;
constexpr const char *kInAnimationName = "navigatorEntrance";
constexpr int kPageOutMs = 150;
constexpr int kOverlayInMs = 220;
constexpr int kOverlayOutMs = 160;

RouteAware *routeAware(QWidget *content)
{
    return dynamic_cast<RouteAware *>(content);
}

QCoro::Task<QVariant> awaitResult(std::shared_ptr<RouteResult> result)
{
    co_return co_await RouteResult::await(result);
}

} // namespace

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
}

Navigator::~Navigator()
{
    // The window goes away: every route ends, top first, and its opener hears "no result".
    tearingDown_ = true;
    while (!routes_.isEmpty()) {
        Route route = routes_.takeLast();
        if (route.content) {
            disconnect(route.content, &QObject::destroyed, this, &Navigator::onContentDestroyed);
            if (RouteAware *aware = routeAware(route.content))
                aware->routeDisposed();
        }
        route.result->complete(QVariant());
    }
    if (gRoot == this)
        gRoot = nullptr;
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<Navigator *>(const_cast<QWidget *>(w)))
            return nav;
    }
    return gRoot;
}

Navigator *Navigator::root()
{
    return gRoot;
}

void Navigator::setRoot(Navigator *navigator)
{
    gRoot = navigator;
}

void Navigator::setAnimationsEnabled(bool enabled)
{
    gAnimations = enabled;
}

bool Navigator::animationsEnabled()
{
    return gAnimations;
}

void Navigator::push(QWidget *page)
{
    addRoute(page, Kind::Page, {});
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget *page)
{
    return awaitResult(addRoute(page, Kind::Page, {}));
}

void Navigator::replace(QWidget *page, QVariant result)
{
    if (routes_.isEmpty()) {
        push(page);
        return;
    }
    const int topIndex = static_cast<int>(routes_.size()) - 1;
    Route old = routes_.takeAt(topIndex);
    addRoute(page, Kind::Page, {});
    // The old route leaves without an animation: the new page already covers it.
    routes_.insert(topIndex, old);
    removeRoute(topIndex, std::move(result), false);
}

bool Navigator::insertPage(const QWidget *below, QWidget *page)
{
    const int index = indexOfContentHolding(below);
    if (index < 0) {
        delete page;
        return false;
    }
    if (index == routes_.size() - 1) {
        push(page);
        return true;
    }
    Route route;
    route.content = page;
    route.kind = Kind::Page;
    route.result = std::make_shared<RouteResult>();
    route.host = page;
    page->setParent(this);
    page->setGeometry(rect());
    connect(page, &QObject::destroyed, this, &Navigator::onContentDestroyed);
    routes_.insert(index + 1, route);
    restack();
    if (RouteAware *aware = routeAware(page))
        aware->routeStarted();
    restack(); // its start may have shown it above the routes over it
    Q_EMIT routesChanged();
    return true;
}

QWidget *Navigator::takePage(const QWidget *page)
{
    const int index = indexOfContentHolding(page);
    if (index <= 0 || routes_.at(index).kind != Kind::Page || routes_.at(index).content != page)
        return nullptr;
    Route route = routes_.takeAt(index);
    QWidget *content = route.content;
    disconnect(content, &QObject::destroyed, this, &Navigator::onContentDestroyed);
    // An entrance still running would go on moving and fading it where it lands.
    for (QObject *anim : content->findChildren<QObject *>(
             QString::fromLatin1(kInAnimationName), Qt::FindDirectChildrenOnly))
        delete anim;
    content->setGraphicsEffect(nullptr);
    content->hide();
    content->setParent(nullptr);
    content->move(0, 0);
    restack();
    if (index == routes_.size() && !covered_ && !routes_.isEmpty() && routes_.last().content)
        focusRoute(routes_.last());
    Q_EMIT routesChanged();
    route.result->complete(QVariant());
    return content;
}

QCoro::Task<QVariant> Navigator::showOverlay(QWidget *content, Kind kind, SheetOptions options)
{
    return awaitResult(addRoute(content, kind, options));
}

std::shared_ptr<RouteResult> Navigator::addRoute(
    QWidget *content, Kind kind, const SheetOptions &options)
{
    Route route;
    route.content = content;
    route.kind = kind;
    route.result = std::make_shared<RouteResult>();
    if (kind == Kind::Page) {
        content->setParent(this);
        content->setGeometry(rect());
        route.host = content;
    } else {
        auto *host = new OverlayRouteHost(content, kind, options, this);
        host->setGeometry(rect());
        // A page in a dialog over a page in a dialog (a book's editor over the book list)
        // covers it whole, as pages cover pages.
        if (kind == Kind::Dialog && !options.fillWindow && qobject_cast<BasePage *>(content)
            && !routes_.isEmpty() && routes_.last().kind == Kind::Dialog
            && qobject_cast<BasePage *>(routes_.last().content.data())) {
            if (auto *below = qobject_cast<OverlayRouteHost *>(routes_.last().host.data()))
                host->setCovers(below->frame());
        }
        // A tap outside, Escape or a drag leave the route as its close button does: its leave
        // guards are asked first (an editor in a dialog keeps what was typed unless the user
        // gives it up), and a sheet dragged down goes back up while they ask.
        connect(host, &OverlayRouteHost::dismissRequested, this,
            [host, content = QPointer<QWidget>(content)] {
                if (!content)
                    return;
                if (hasUnsavedWork(content))
                    host->setDragOffset(0);
                requestCloseRoute(content);
            });
        route.host = host;
    }
    connect(content, &QObject::destroyed, this, &Navigator::onContentDestroyed);
    routes_.append(route);
    route.host->show();
    restack();
    animateIn(route);
    const QPointer<QWidget> started(content);
    if (RouteAware *aware = routeAware(content))
        aware->routeStarted();
    // The keys once the content has started, as it shows its fields (a field given them and then
    // hidden by the start passed them on to the next control, a button with its focus ring);
    // only while it is still on top (its start may have opened another route).
    if (!covered_ && started && !routes_.isEmpty() && routes_.last().content == started)
        focusRoute(routes_.last());
    Q_EMIT routesChanged();
    return route.result;
}

bool Navigator::pop(QVariant result)
{
    if (routes_.size() <= 1)
        return false;
    removeRoute(static_cast<int>(routes_.size()) - 1, std::move(result), true);
    return true;
}

bool Navigator::close(const QWidget *widget, QVariant result)
{
    const int index = indexOfContentHolding(widget);
    if (index <= 0)
        return false;
    removeRoute(index, std::move(result), index == routes_.size() - 1);
    return true;
}

void Navigator::popToFirst()
{
    while (routes_.size() > 1)
        removeRoute(static_cast<int>(routes_.size()) - 1, QVariant(), routes_.size() == 2);
}

QWidget *Navigator::top() const
{
    return routes_.isEmpty() ? nullptr : routes_.last().content.data();
}

QWidget *Navigator::contentAt(int index) const
{
    return (index >= 0 && index < routes_.size()) ? routes_.at(index).content.data() : nullptr;
}

Navigator::Kind Navigator::kindAt(int index) const
{
    return (index >= 0 && index < routes_.size()) ? routes_.at(index).kind : Kind::Page;
}

bool Navigator::hasOverlay() const
{
    for (const Route &route : routes_) {
        if (route.kind != Kind::Page)
            return true;
    }
    return false;
}

QWidget *Navigator::routeContentOf(const QWidget *widget) const
{
    const int index = indexOfContentHolding(widget);
    return index < 0 ? nullptr : routes_.at(index).content.data();
}

bool Navigator::isInFirstRoute(const QWidget *widget) const
{
    return indexOfContentHolding(widget) == 0;
}

int Navigator::indexOfContentHolding(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        for (int i = static_cast<int>(routes_.size()) - 1; i >= 0; --i) {
            if (routes_.at(i).content == w)
                return i;
        }
    }
    return -1;
}

void Navigator::removeRoute(int index, QVariant result, bool animate)
{
    Route route = routes_.takeAt(index);
    if (route.content) {
        disconnect(route.content, &QObject::destroyed, this, &Navigator::onContentDestroyed);
        if (RouteAware *aware = routeAware(route.content))
            aware->routeDisposed();
    }
    restack();
    // The route below the top route that left gets the keys back where it had them (a form
    // under a busy dialog that closed keeps taking what the user types).
    if (index == routes_.size() && !covered_ && !routes_.isEmpty() && routes_.last().content)
        focusRoute(routes_.last());
    Q_EMIT routesChanged();
    // The opener resumes after the navigator is in its new state, so it may open the next route.
    route.result->complete(std::move(result));
    if (route.host) {
        if (animate && gAnimations && isVisible() && !covered_)
            animateOutAndDelete(route.host, route.kind);
        else {
            route.host->hide();
            route.host->deleteLater();
        }
    }
}

void Navigator::onContentDestroyed(QObject *content)
{
    if (tearingDown_)
        return;
    for (int i = 0; i < routes_.size(); ++i) {
        if (routes_.at(i).content.data() == content || routes_.at(i).content.isNull()) {
            Route route = routes_.takeAt(i);
            if (route.host && route.kind != Kind::Page)
                route.host->deleteLater();
            restack();
            Q_EMIT routesChanged();
            route.result->complete(QVariant());
            return;
        }
    }
}

void Navigator::setCovered(bool covered)
{
    if (covered == covered_)
        return;
    covered_ = covered;
    setEnabled(!covered);
    restack();
}

void Navigator::restack()
{
    // Everything from the top-most page up is visible, in route order; what lies below that page
    // is hidden (it is covered anyway).
    int firstVisible = 0;
    for (int i = static_cast<int>(routes_.size()) - 1; i >= 0; --i) {
        if (routes_.at(i).kind == Kind::Page) {
            firstVisible = i;
            break;
        }
    }
    for (int i = 0; i < routes_.size(); ++i) {
        QWidget *host = routes_.at(i).host;
        if (!host)
            continue;
        // Covered: only the first route, the home window that the lock page lies over.
        if (covered_ ? i > 0 : i < firstVisible) {
            // Hidden with the keys, a route would pass them down the Tab chain, as if by Tab (to
            // the back button of the page that covers it, drawn as reached by the keyboard): the
            // navigator holds them until the route on top takes them. The route keeps the child
            // it had focused, for when it comes back on top.
            if (host->isVisible() && holdsKeysIn(host))
                setFocus(Qt::OtherFocusReason);
            host->hide();
        } else {
            host->show();
            host->raise();
        }
    }
}

void Navigator::focusPage(QWidget *content)
{
    QWidget *chosen = content->focusWidget();
    if (chosen && content->isAncestorOf(chosen) && chosen->isVisibleTo(content)
        && chosen->isEnabled())
        chosen->setFocus(Qt::OtherFocusReason);
    else
        content->setFocus(Qt::OtherFocusReason);
}

void Navigator::focusRoute(const Route &route)
{
    QWidget *content = route.content;
    if (route.kind == Kind::Page) {
        focusPage(content);
        return;
    }
    // The host first, so that Escape reaches it when nothing inside takes the keys; then the
    // child the content last had focused, or its first by Tab (`firstFocus`).
    if (route.host)
        route.host->setFocus(Qt::OtherFocusReason);
    if (QWidget *focus = firstFocus(content))
        focus->setFocus(Qt::OtherFocusReason);
}

bool Navigator::leaveTopPage()
{
    if (covered_ || routes_.size() <= 1 || routes_.last().kind != Kind::Page
        || !routes_.last().content)
        return false;
    requestCloseRoute(routes_.last().content);
    return true;
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    const bool back = event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back
        || event->matches(QKeySequence::Back);
    if (back && leaveTopPage()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Navigator::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::BackButton && leaveTopPage()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Navigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (const QObject *child : children()) {
        if (auto *w = qobject_cast<QWidget *>(const_cast<QObject *>(child)))
            w->setGeometry(rect());
    }
}

void Navigator::animateIn(const Route &route)
{
    if (!gAnimations || !isVisible()) {
        if (auto *host = qobject_cast<OverlayRouteHost *>(route.host))
            host->setProgress(1.0);
        return;
    }
    auto *anim = new QVariantAnimation(route.host);
    anim->setObjectName(QString::fromLatin1(kInAnimationName));
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    if (auto *host = qobject_cast<OverlayRouteHost *>(route.host)) {
        anim->setDuration(kOverlayInMs);
        host->setProgress(0.0);
        connect(anim, &QVariantAnimation::valueChanged, host,
            [host](const QVariant &v) { host->setProgress(v.toDouble()); });
    } else {
        QWidget *page = route.host;
        auto *effect = new QGraphicsOpacityEffect(page);
        effect->setOpacity(0.0);
        page->setGraphicsEffect(effect);
        anim->setDuration(kPageInMs);
        const int shift = 32;
        page->move(shift, 0);
        connect(
            anim, &QVariantAnimation::valueChanged, page, [page, effect, shift](const QVariant &v) {
                const double p = v.toDouble();
                effect->setOpacity(p);
                page->move(static_cast<int>((1.0 - p) * shift), 0);
            });
        connect(anim, &QVariantAnimation::finished, page, [page] {
            page->setGraphicsEffect(nullptr);
            page->move(0, 0);
        });
    }
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Navigator::animateOutAndDelete(QWidget *host, Kind kind)
{
    // A route closed while it still slides in (a page that closes itself on a quick answer):
    // its entrance ends first, so its opacity effect is not replaced under a running animation.
    const auto entrances = host->findChildren<QVariantAnimation *>(
        QString::fromLatin1(kInAnimationName), Qt::FindDirectChildrenOnly);
    for (QVariantAnimation *entrance : entrances)
        entrance->stop();
    host->show();
    host->raise();
    host->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *anim = new QVariantAnimation(host);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    anim->setEasingCurve(QEasingCurve::InCubic);
    if (kind != Kind::Page) {
        auto *overlay = static_cast<OverlayRouteHost *>(host);
        anim->setDuration(kOverlayOutMs);
        connect(anim, &QVariantAnimation::valueChanged, overlay,
            [overlay](const QVariant &v) { overlay->setProgress(v.toDouble()); });
    } else {
        auto *effect = new QGraphicsOpacityEffect(host);
        host->setGraphicsEffect(effect);
        anim->setDuration(kPageOutMs);
        connect(anim, &QVariantAnimation::valueChanged, host, [host, effect](const QVariant &v) {
            const double p = v.toDouble();
            effect->setOpacity(p);
            host->move(static_cast<int>((1.0 - p) * 32), 0);
        });
    }
    connect(anim, &QVariantAnimation::finished, host, [host] {
        host->hide();
        host->deleteLater();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void gotoPage(QWidget *context, QWidget *page)
{
    if (Navigator *nav = Navigator::of(context))
        nav->push(page);
    else
        delete page;
}

QCoro::Task<QVariant> gotoPageForResult(QWidget *context, QWidget *page)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        delete page;
        co_return QVariant();
    }
    co_return co_await nav->pushForResult(page);
}

QCoro::Task<QVariant> showSheet(QWidget *context, QWidget *content, SheetOptions options)
{
    Navigator *nav = Navigator::of(context);
    if (!nav) {
        delete content;
        co_return QVariant();
    }
    const QSizeF window = nav->window()->size();
    const bool dialog = options.showAsDialog || Responsive::isDesktop(window);
    co_return co_await nav->showOverlay(
        content, dialog ? Navigator::Kind::Dialog : Navigator::Kind::BottomSheet, options);
}

bool closeRoute(const QWidget *inside, QVariant result)
{
    Navigator *nav = Navigator::of(inside);
    return nav && nav->close(inside, std::move(result));
}
