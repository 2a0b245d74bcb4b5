#include "gui/homeactive/home_active_widget_base.h"

#include "base/homeactive/home_activity_provider.h"
#include "base/intl/s.h"

#include <QEvent>

HomeActiveWidgetBase::HomeActiveWidgetBase(
    const HomeActivity &activity, HomeActivityProvider *provider, QWidget *parent)
    : QWidget(parent)
    , activity_(activity)
    , provider_(provider ? provider : &homeActivityProvider())
{ }

void HomeActiveWidgetBase::onClose()
{
    // A copy: closing refreshes the holder, whose slot may then let go of this banner.
    const HomeActivity activity = activity_;
    provider_->onClose(activity);
}

void HomeActiveWidgetBase::startGoto()
{
    const HomeActivity activity = activity_;
    provider_->startGoto(activity);
}

QString HomeActiveWidgetBase::gotoCaption() const
{
    return activity_.gototitle.isEmpty() ? S::current().common_click_see_short()
                                         : activity_.gototitle;
}

void HomeActiveWidgetBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
