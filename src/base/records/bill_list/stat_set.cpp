#include "base/records/bill_list/stat_set.h"

#include "base/utils/decimal.h"

#include <cmath>

double StatSet::totalIncome() const
{
    return Decimal::addM({ pureIncome, baoxiaoIncome, refundIncome, zhaiwuLixiIncome });
}

double StatSet::totalSpend() const
{
    return Decimal::addM({ pureSpend, baoxiaoSpend, refundSpend, transferFee, zhaiwuLixiSpend });
}

double StatSet::jieYu() const
{
    return Decimal::sub(totalIncome(), totalSpend());
}

double StatSet::totalFlagBudget() const
{
    return std::fabs(totalFlagBoth) + std::fabs(totalFlagNotBudget);
}

double StatSet::totalFlagCount() const
{
    return std::fabs(totalFlagBoth) + std::fabs(totalFlagNotCount);
}

void StatSet::copy(const StatSet &other)
{
    addPureSpend(other.pureSpend);
    addSpendOut(other.spendOut);
    addPureIncome(other.pureIncome);
    addIncomeIn(other.incomeIn);
    addTotalBaoXiao(other.totalBaoXiao);
    addBaoxiaoSpend(other.baoxiaoSpend);
    addBaoxiaoIncome(other.baoxiaoIncome);
    addBaoxiaoOut(other.baoxiaoOut);
    addBaoxiaoIn(other.baoxiaoIn);
    addBaoxiaoWithRefund(other.baoxiaoWithRefund);
    addEDBaoxiao(other.edBaoxiao);
    addNotBaoXiao(other.notBaoXiao);
    addHasBaoXiao(other.hasBaoXiao);
    addTransfer(other.transfer);
    addTransferIn(other.transferIn);
    addTransferOut(other.transferOut);
    addTransferFee(other.transferFee);
    addTransferFeeOut(other.transferFeeOut);
    addCoupon(other.coupon);
    addCreditHuanKuan(other.creditHuanKuan);
    addCreditHuanKuanIn(other.creditHuanKuanIn);
    addCreditHuanKuanOut(other.creditHuanKuanOut);
    addZhaiwuDebtIn(other.zhaiwuDebtIn);
    addZhaiwuHuanKuanOut(other.zhaiwuHuanKuanOut);
    addZhaiwuShouKuanIn(other.zhaiwuShouKuanIn);
    addZhaiwuLoanOut(other.zhaiwuLoanOut);
    addZhaiwuLixiSpend(other.zhaiwuLixiSpend);
    addZhaiwuLixiIncome(other.zhaiwuLixiIncome);
    addZhaiwuLixiInflow(other.zhaiwuLixiInflow);
    addZhaiwuLixiOutflow(other.zhaiwuLixiOutflow);
    setFlag(other.totalFlagBoth, other.totalFlagNotBudget, other.totalFlagNotCount);
    addRefund(other.refund);
    addRefundIncome(other.refundIncome);
    addRefundSpend(other.refundSpend);
    addRefundIn(other.refundIn);
    addImageCount(other.imageCount);
}
