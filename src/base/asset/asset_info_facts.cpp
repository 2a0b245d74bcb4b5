#include "base/asset/asset_info_facts.h"

#include "base/currency/currency_helper.h"
#include "base/intl/s.h"
#include "base/utils/money/money_text.h"

#include <QDateTime>

namespace asset_info_facts {

QList<Fact> of(const Asset &asset)
{
    const S &s = S::current();
    QList<Fact> facts;
    const bool bankKind = asset.stype == 12 || asset.stype == 21;
    if (bankKind && asset.extra && !asset.extra->bank.isEmpty())
        facts.append({ Fact::Kind::Bank, s.common_bank(), asset.extra->bank });
    if (asset.extra && asset.extra->initmoney) {
        facts.append({ Fact::Kind::InitMoney, s.asset_init_value(),
            formatMoney(*asset.extra->initmoney, -1, CurrencyHelper::getAssetSign(&asset)) });
    }
    facts.append({ Fact::Kind::CreateTime, s.common_create_time(),
        QDateTime::fromSecsSinceEpoch(asset.createtime).toString(QStringLiteral("yyyy-MM-dd")) });
    facts.append({ Fact::Kind::InCount, s.account_in_count(),
        asset.incount == 1 ? s.common_yes() : s.common_no() });
    if (!asset.remark.isEmpty())
        facts.append({ Fact::Kind::Remark, s.remark(), asset.remark });
    return facts;
}

} // namespace asset_info_facts
