#include "gui/asset/asset_info_sheet.h"

#include "base/asset/asset_info_facts.h"
#include "base/intl/s.h"
#include "base/texts/clipboard.h"
#include "gui/kit/option_item.h"
#include "gui/kit/sheet_title_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

AssetInfoSheet::AssetInfoSheet(const Asset &asset, std::function<void()> onDelete, QWidget *parent)
    : QWidget(parent)
    , onDelete_(std::move(onDelete))
{
    const S &s = S::current();
    TextStyle deleteStyle = AppTheme::current().bodyMedium;
    deleteStyle.color = AppTheme::current().colorScheme.error;
    title_ = new SheetTitleWidget(s.asset_detail_title(), QString(),
        { ActionItem { .onPressed =
                           [this] {
                               if (std::function<void()> handler = onDelete_)
                                   handler();
                           },
            .text = s.common_delete(),
            .textStyle = deleteStyle } });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    layout->addWidget(title_);
    using Kind = asset_info_facts::Fact::Kind;
    for (const asset_info_facts::Fact &fact : asset_info_facts::of(asset)) {
        rows_ << fact.title + QStringLiteral(": ") + fact.value;
        std::function<void()> onTap;
        if (fact.kind == Kind::Remark)
            onTap = [text = fact.value] { copyToClipboard(text); };
        auto *value = buildRowValue(fact.value);
        value->setWordWrap(fact.kind == Kind::Remark);
        value->setTextInteractionFlags(Qt::NoTextInteraction);
        auto *row = new OptionItem(fact.title, value, QString(), std::move(onTap));
        layout->addWidget(row);
    }
    layout->addStretch(1);
}

QWidget *AssetInfoSheet::deleteAction() const
{
    return title_->actionViews().value(0);
}

QStringList AssetInfoSheet::rowTexts() const
{
    return rows_;
}

void AssetInfoSheet::show(QWidget *context, const Asset &asset, std::function<void()> onDelete)
{
    auto *sheet = new AssetInfoSheet(asset, {});
    sheet->onDelete_ = [sheet, onDelete] {
        const std::function<void()> handler = onDelete; // the sheet goes with its route
        closeRoute(sheet);
        if (handler)
            handler();
    };
    showSheet(context, sheet);
}
