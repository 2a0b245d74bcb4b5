#include "gui/asset_record/asset_line_empty_widget.h"

#include "base/intl/s.h"
#include "gui/theme/app_theme.h"

AssetLineEmptyWidget::AssetLineEmptyWidget(QWidget *parent)
    : QLabel(S::current().asset_lien_empty_hint(), parent)
{
    setAlignment(Qt::AlignCenter);
    setContentsMargins(24, 24, 24, 24);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("color:%1").arg(AppTheme::current().hintColor.name()));
}
