#pragma once

#include "base/records/bill_list/abs_bill_group.h"

// The one group of a single-group bill list.
class BillGroupSingle : public AbsBillGroup
{
public:
    QString getTitle() const override; // "bills"

protected:
    QString buildCollapseKey() const override { return QStringLiteral("single_group"); }
};
