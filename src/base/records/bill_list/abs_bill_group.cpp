/*
 * Builds a group header's total text from its StatSet and keeps the collapse key that the subclass
 * supplies through buildCollapseKey.
 */
#include "base/records/bill_list/abs_bill_group.h"

#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"

const QString &AbsBillGroup::getCollapseKey() const
{
    // Null, not empty, marks a key not yet built. Once kept it no longer follows changes to the
    // group, so whatever it derives from must be set before the first call.
    if (collapseKey_.isNull())
        collapseKey_ = buildCollapseKey();
    return collapseKey_;
}

QString AbsBillGroup::getTotal() const
{
    const S &s = S::current();
    const QString sign = CurrencySigns::getBaseCurrencySign();
    QString text = QStringLiteral("");
    const double income = getTotalIncome();
    if (income > 0)
        text += s.income_short() + s.common_label_colon() + formatMoney(income, -1, sign);
    const double spend = getTotalSpend();
    if (spend > 0)
        text += QLatin1Char(' ') + s.spend_short() + s.common_label_colon()
            + formatMoney(spend, -1, sign);
    if (statSet.totalBaoXiao > 0)
        text += QLatin1Char(' ') + s.baoxiao() + s.common_label_colon()
            + formatMoney(statSet.totalBaoXiao, -1, sign);
    return text;
}
