#include "gui/asset_record/asset_line_empty_widget.h"

#include "base/intl/s.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"

AssetLineEmptyWidget::AssetLineEmptyWidget(QWidget *parent)
    : QLabel(S::current().asset_lien_empty_hint(), parent)
{
    setAlignment(Qt::AlignCenter);
    setContentsMargins(24, 24, 24, 24);
    setWordWrap(true);
    bindTextStyle(this, [] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.color = AppTheme::current().hintColor;
        return style;
    });
}
