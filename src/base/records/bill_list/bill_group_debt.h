#pragma once

#include "base/records/bill_list/abs_bill_group.h"

// The one group of a debt's bill list.
class BillGroupDebt : public AbsBillGroup
{
public:
    QString getTitle() const override; // "Bill List"

protected:
    QString buildCollapseKey() const override { return QStringLiteral("debt_group"); }
};
