#include "gui/homeactive/home_activity_slot.h"

#include "base/homeactive/home_activity_provider.h"
#include "gui/homeactive/home_active_widget_common.h"
#include "gui/homeactive/home_active_widget_score.h"
#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

HomeActivitySlot::HomeActivitySlot(
    UserSession &session, HomeActivityProvider *provider, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , provider_(provider ? provider : &homeActivityProvider())
{
    setObjectName(QStringLiteral("homeActivitySlot"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, kShadowRoom);
    layout->setSpacing(0);
    hide();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { update(); });
    provider_->watch(
        this, [this](const std::optional<HomeActivity> &activity) { showActivity(activity); });
}

void HomeActivitySlot::showActivity(const std::optional<HomeActivity> &activity)
{
    const bool valid = activity && activity->validate();
    if (banner_ && valid && banner_->activity().toJson() == activity->toJson())
        return;
    if (banner_) {
        // Later: the banner may be the one whose button closed it.
        banner_->hide();
        layout()->removeWidget(banner_);
        banner_->deleteLater();
        banner_ = nullptr;
    }
    if (valid) {
        if (activity->id == HomeActivityProvider::kScoreId)
            banner_ = new HomeActiveWidgetScore(*activity, provider_);
        else
            banner_ = new HomeActiveWidgetCommon(*activity, provider_);
        layout()->addWidget(banner_);
    }
    // Before it is placed the slot stays hidden: shown without a parent it would be a window.
    const bool shown = banner_ && session_.signedIn();
    if (parentWidget() || !shown)
        setVisible(shown);
}

void HomeActivitySlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -kShadowRoom);
    // The shadow: black at 12 % in all, fading out over 4 around the card (only its lower edge
    // lies inside the slot).
    p.setPen(Qt::NoPen);
    for (int i = kShadowRoom; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, int(255 * 0.12 / kShadowRoom)));
        p.drawRoundedRect(card.adjusted(-i * 0.5, -i * 0.5 + 1, i * 0.5, i * 0.75 + 1),
            Dimens::kRadius + i * 0.5, Dimens::kRadius + i * 0.5);
    }
    p.setBrush(AppTheme::current().cardColor);
    p.drawRoundedRect(card, Dimens::kRadius, Dimens::kRadius);
}
