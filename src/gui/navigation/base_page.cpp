#include "gui/navigation/base_page.h"

#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QPainter>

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

void BasePage::paintEvent(QPaintEvent *)
{
    // Pages are opaque on the canvas colour; sheet and dialog contents let their frame show.
    if (!parentWidget() || !qobject_cast<Navigator *>(parentWidget()))
        return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::current().canvasColor);
}
