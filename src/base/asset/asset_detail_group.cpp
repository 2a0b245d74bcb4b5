/*
 * Turns the figures of one bill group into two totals and the text entries of a breakdown pop-up.
 * The totals decide which sections and dividers appear; the entries themselves are built from the
 * single figures. Nothing is kept between calls, and the labels are fetched anew each time.
 */
#include "base/asset/asset_detail_group.h"

#include "base/intl/s.h"
#include "base/utils/money/money_text.h"

#include <utility>

namespace asset_detail_group {

double inflow(const StatSet &set)
{
    return set.incomeIn + set.baoxiaoIn + set.refundIn + set.transferIn + set.creditHuanKuanIn
        + set.zhaiwuDebtIn + set.zhaiwuShouKuanIn + set.zhaiwuLixiInflow;
}

double outflow(const StatSet &set)
{
    return set.spendOut + set.baoxiaoOut + set.transferOut + set.creditHuanKuanOut
        + set.transferFeeOut + set.zhaiwuLoanOut + set.zhaiwuHuanKuanOut + set.zhaiwuLixiOutflow;
}

QList<MenuEntry> menuEntries(const StatSet &set, const QString &sign)
{
    const S &s = S::current();
    QList<MenuEntry> entries { { MenuEntry::Kind::Title, s.asset_group_detail_title() },
        { MenuEntry::Kind::Divider, {} } };
    const auto addItems = [&](std::initializer_list<std::pair<QString, double>> figures) {
        for (const auto &[label, value] : figures) {
            // Figures are tested one by one, so a section leaves out those at zero or below even
            // when its total is positive.
            if (value > 0)
                entries.append({ MenuEntry::Kind::Item,
                    label + QStringLiteral(": ") + formatMoney(value, -1, sign) });
        }
    };
    const bool hasIn = inflow(set) > 0;
    const bool hasOut = outflow(set) > 0;
    if (hasIn) {
        // The interest item shows zhaiwuLixiIncome while inflow() adds zhaiwuLixiInflow, so the
        // items need not add up to the total.
        addItems({ { s.income(), set.incomeIn }, { s.baoxiao_inflow(), set.baoxiaoIn },
            { s.refund_inflow(), set.refundIn }, { s.transfer_in(), set.transferIn },
            { s.credit_huankuan_in(), set.creditHuanKuanIn }, { s.zhaiwu_debt(), set.zhaiwuDebtIn },
            { s.zhaiwu_shoukuan(), set.zhaiwuShouKuanIn },
            { s.zhaiwu_lixi_income(), set.zhaiwuLixiIncome } });
        // Needed only between two sections: incomeIn 100 and spendOut 30 give title, divider,
        // income, divider, spend; spendOut 30 alone gives title, divider, spend.
        if (hasOut)
            entries.append({ MenuEntry::Kind::Divider, {} });
    }
    if (hasOut) {
        addItems({ { s.spend(), set.spendOut }, { s.baoxiao(), set.baoxiaoOut },
            { s.transfer_out(), set.transferOut },
            { s.credit_huankuan_out(), set.creditHuanKuanOut }, { s.fee(), set.transferFeeOut },
            { s.zhaiwu_loan(), set.zhaiwuLoanOut }, { s.zhaiwu_huankuan(), set.zhaiwuHuanKuanOut },
            { s.zhaiwu_lixi_outcome(), set.zhaiwuLixiSpend } });
    }
    return entries;
}

} // namespace asset_detail_group
