/*
 * Offers the two image regions as options and stores the one tapped. The current region is read
 * once while the sheet is built and decides which option is marked. Both options end in choose(),
 * which passes the flag on and closes the sheet, so the marks need no update afterwards.
 */
#include "gui/image/image_location_sheet.h"

#include "base/config/image_host_config.h"
#include "base/intl/s.h"
#include "base/user_info/location_provider.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/themed_label.h"
#include "gui/kit/tips_sheet.h"
#include "gui/navigation/navigator.h"

#include <QVBoxLayout>

ImageLocationSheet::ImageLocationSheet(QWidget *parent)
    : QWidget(parent)
{
    const bool overseas = ImageHostConfig::isOverseas();
    header_ = new SimpleSheetHeaderWidget(S::current().location_title());
    hint_ = new ThemedLabel(
        S::current().location_hint(), [] { return AppTheme::current().bodyMedium; });
    hint_->setWordWrap(true);
    china_ = new SheetOptionColoredItemWidget({ .color = QColor::fromRgba(kChinaColor),
        .marked = !overseas,
        .onTap = [this] { choose(false); },
        .title = S::current().location_option_china() });
    overseas_ = new SheetOptionColoredItemWidget({ .color = QColor::fromRgba(kOverseasColor),
        .isLast = true,
        .marked = overseas,
        .onTap = [this] { choose(true); },
        .title = S::current().location_option_overseas() });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addSpacing(16);
    // The outer layout has no side margins, so the options span the full width; the hint gets its
    // own inset of 16 here.
    auto *hintBox = new QVBoxLayout;
    hintBox->setContentsMargins(16, 0, 16, 0);
    hintBox->addWidget(hint_);
    layout->addLayout(hintBox);
    layout->addWidget(china_);
    layout->addWidget(overseas_);
    layout->addStretch(1);
}

void ImageLocationSheet::choose(bool overseas)
{
    // Choosing the region already marked stores it again, as any choice does. Through the region
    // choice, so that every region row shown (the labs page's, the sign-in page's) names it.
    LocationChoice::choose(overseas);
    // Comes last, so the choice is stored before the sheet goes away.
    closeRoute(this);
}
