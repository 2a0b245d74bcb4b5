#include "gui/asset/shared_limit_widget.h"

#include "base/intl/s.h"
#include "base/utils/money/money_text.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/option_item.h"
#include "gui/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SetCreditLimitWidget::SetCreditLimitWidget(QWidget *parent)
    : QWidget(parent)
    , limit_(buildRowValue(QString()))
    , shareName_(buildRowValue(QString()))
    , shareLimit_(new QLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->addWidget(limit_);
    texts->addWidget(shareName_);
    shareLimit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    texts->addWidget(shareLimit_);
    row->addLayout(texts);
    row->addWidget(buildArrowIndicator());
}

void SetCreditLimitWidget::setLimit(
    std::optional<double> limit, const std::optional<Asset> &shareAsset)
{
    const ThemeData &theme = AppTheme::current();
    const bool hasLimit = limit && *limit >= 0;
    TextStyle limitStyle = rowValueStyle();
    if (hasLimit) {
        limit_->setText(formatMoney(*limit));
    } else if (!shareAsset) {
        limit_->setText(S::current().common_not_set());
        limitStyle.color = theme.hintColor;
    }
    styleText(limit_, limitStyle);
    limit_->setVisible(hasLimit || !shareAsset);
    shareName_->setVisible(shareAsset.has_value());
    shareLimit_->setVisible(shareAsset.has_value());
    if (shareAsset) {
        shareName_->setText(shareAsset->name);
        styleText(shareName_, rowValueStyle());
        const std::optional<double> own
            = shareAsset->creditInfo ? shareAsset->creditInfo->limit : std::nullopt;
        shareLimit_->setText(S::current().account_credit_limit() + QStringLiteral(": ")
            + formatMoney(own.value_or(0)));
        TextStyle small = theme.bodySmall;
        small.pixelSize = 12;
        styleText(shareLimit_, small);
    }
}

QString SetCreditLimitWidget::limitText() const
{
    return limit_->isVisibleTo(this) ? limit_->text() : QString();
}

QString SetCreditLimitWidget::shareText() const
{
    return shareName_->isVisibleTo(this)
        ? shareName_->text() + QStringLiteral("\n") + shareLimit_->text()
        : QString();
}
