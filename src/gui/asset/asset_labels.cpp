#include "gui/asset/asset_labels.h"

#include "base/intl/s.h"
#include "gui/theme/app_theme.h"

namespace {

// The theme's hint colour, read again after a theme change.
const std::function<QColor()> kLabelHintColor = [] { return AppTheme::current().hintColor; };

} // namespace

AssetHiddenLabel::AssetHiddenLabel(Options options, QWidget *parent)
    : BaseListLabelWidget(S::current().common_hidden(), QColor(0x88, 0x4A, 0x39), options, parent)
{ }

AssetNotInCountLabel::AssetNotInCountLabel(Options options, QWidget *parent)
    : BaseListLabelWidget(S::current().asset_not_count(), kLabelHintColor, options, parent)
{ }

AssetSharedLimitLabel::AssetSharedLimitLabel(Options options, QWidget *parent)
    : BaseListLabelWidget(
        S::current().credit_limit_share_short(), QColor(0x37, 0x92, 0xFA), options, parent)
{ }

AssetFinishedLabel::AssetFinishedLabel(Options options, QWidget *parent)
    : BaseListLabelWidget(
        S::current().title_debtloan_finish_status(), kLabelHintColor, options, parent)
{ }
