/*
 * Lays out the plain activity banner as a single row and wires its actions. The constructor puts
 * the title, the link button and the close icon inside the surface, then runs applyTheme and
 * retranslate once, so colour and captions are right from the start. Later theme changes come back
 * to applyTheme through the theme's signal, while retranslate sets the texts again in the current
 * language.
 */
#include "gui/homeactive/home_active_widget_common.h"

#include "base/intl/s.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/option_item.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The surface takes the slot card's colour; it only rounds the pressed and hovered shade.
CardBackground clearRoundedBackground()
{
    CardBackground background;
    background.fill = QBrush(Qt::transparent);
    background.radii = buildRoundCorner({ .size = Dimens::kRadius });
    return background;
}

} // namespace

HomeActiveWidgetCommon::HomeActiveWidgetCommon(
    const HomeActivity &activity, HomeActivityProvider *provider, QWidget *parent)
    : HomeActiveWidgetBase(activity, provider, parent)
    , surface_(new RowSurface(clearRoundedBackground(), false, this))
    , title_(new ThemedLabel(activity.title, [] { return AppTheme::current().bodyMedium; }))
    , goto_(NXSecondaryButton::small(gotoCaption(), [this] { startGoto(); }))
    , close_(new IconButton(Icons::kClose))
{
    setObjectName(QStringLiteral("homeActiveWidgetCommon"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(surface_);

    auto *row = new QHBoxLayout(surface_);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(0);
    title_->setObjectName(QStringLiteral("activityTitle"));
    // A long title wraps onto further lines; its stretch of 1 gives it the width that the button
    // and the icon leave over.
    title_->setWordWrap(true);
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(title_, 1);
    row->addSpacing(8);
    goto_->setObjectName(QStringLiteral("activityGoto"));
    row->addWidget(goto_, 0, Qt::AlignVCenter);
    // The icon with 8 on every side of it.
    close_->setObjectName(QStringLiteral("activityClose"));
    close_->setIconSize(16);
    close_->setButtonSize(32);
    row->addWidget(close_, 0, Qt::AlignVCenter);
    connect(close_, &QAbstractButton::clicked, this, [this] { onClose(); });
    surface_->setOnTap([this] { startGoto(); });

    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { applyTheme(); });
    applyTheme();
    // During construction this virtual call runs this class's own version, even if a subclass
    // overrides it.
    retranslate();
}

void HomeActiveWidgetCommon::retranslate()
{
    goto_->setText(gotoCaption());
    // A caption in another language can be wider or narrower, so the layout has to ask for the
    // button's size again.
    goto_->updateGeometry();
    close_->setToolTip(S::current().common_close());
}

void HomeActiveWidgetCommon::applyTheme()
{
    // The title fetches its style through the callback given in the constructor; the icon's colour
    // has to be set here by hand.
    close_->setIconColor(AppTheme::current().hintColor);
}
