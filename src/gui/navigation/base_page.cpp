#include "gui/navigation/base_page.h"

#include "gui/navigation/navigator.h"
#include "gui/navigation/scroll_keys.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QPainter>

#include <algorithm>

BasePage::BasePage(QWidget *parent)
    : QWidget(parent)
{ }

BasePage::~BasePage()
{
    // A page deleted without leaving the navigator (its holder went away) still removes its
    // handlers; its own onDispose can no longer run.
    if (started_ && !disposed_) {
        disposed_ = true;
        notifiers_.disposeNotifiers();
        BaseState::dispose();
    }
}

void BasePage::start()
{
    if (started_)
        return;
    started_ = true;
    initState();
    notifiers_.initNotifiers(changeNotifier());
    retranslate();
    applyTheme();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        if (isStarted()) {
            applyTheme();
            update();
        }
    });
    onStart();
}

void BasePage::dispose()
{
    if (!started_ || disposed_)
        return;
    disposed_ = true;
    onDispose();
    notifiers_.disposeNotifiers();
    BaseState::dispose();
    disconnect(&AppTheme::instance(), nullptr, this, nullptr);
}

bool BasePage::closePage(QVariant result)
{
    return closeRoute(this, std::move(result));
}

void BasePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && isStarted())
        retranslate();
    QWidget::changeEvent(event);
}

bool BasePage::focusNextPrevChild(bool next)
{
    const auto ownPage = [](const QWidget *w) {
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (const auto *page = qobject_cast<const BasePage *>(p))
                return page;
        }
        return static_cast<const BasePage *>(nullptr);
    };
    QWidget *after = this;
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *bar : children) {
        // The kit's bar (above this folder: known by its class name), one of this page's own.
        if (!bar->inherits("NXAppBar") || ownPage(bar) != this)
            continue;
        QList<QWidget *> stops;
        for (QWidget *w : bar->findChildren<QWidget *>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                stops << w;
        }
        // A bar is one row: its stops go from left to right.
        std::stable_sort(stops.begin(), stops.end(), [bar](QWidget *a, QWidget *b) {
            return a->mapTo(bar, QPoint(0, 0)).x() < b->mapTo(bar, QPoint(0, 0)).x();
        });
        for (QWidget *stop : std::as_const(stops)) {
            QWidget::setTabOrder(after, stop);
            after = stop;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void BasePage::keyPressEvent(QKeyEvent *event)
{
    if (scrollByKey(this, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BasePage::paintEvent(QPaintEvent *)
{
    // Pages are opaque on the canvas colour; sheet and dialog contents let their frame show.
    if (!parentWidget() || !qobject_cast<Navigator *>(parentWidget()))
        return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::current().canvasColor);
}
