#include "base/exporting/export_account_names.h"

#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/records/bill.h"

ExportAccountNames ExportAccountNames::read(Database &db, const QString &userId)
{
    ExportAccountNames names;
    names.userId_ = userId.isNull() ? QStringLiteral("") : userId;
    names.read_ = true;
    Statement st = db.prepare("SELECT id, name FROM user_asset WHERE userid=?");
    st.bindAll({ names.userId_ });
    while (st.step()) {
        QString name = st.columnString(1);
        if (!name.isEmpty())
            names.names_.insert(st.columnInt64(0), std::move(name));
    }
    return names;
}

ExportAccountNames::Ids ExportAccountNames::idsOf(
    int type, qint64 assetId, qint64 fromId, qint64 targetId)
{
    switch (type) {
    case Bill::kTypeSpend:
    case Bill::kTypeIncome:
    case Bill::kTypeBaoxiao:
    case Bill::kTypeRefund:
    case Bill::kTypeBaoxiaoRecord:
    case Bill::kTypeInterestSpend:
    case Bill::kTypeInterestIncome:
        return { assetId, -1 };
    case Bill::kTypeTransfer:
    case Bill::kTypeCreditRepay:
        return { fromId, targetId };
    case Bill::kTypeDebtReceive:
    case Bill::kTypeDebtBorrow:
        return { assetId, targetId };
    case Bill::kTypeDebtLend:
    case Bill::kTypeDebtRepay:
        return { fromId, assetId };
    default:
        return {};
    }
}

const QString *ExportAccountNames::name(qint64 id) const
{
    if (id < 1)
        return nullptr;
    const auto found = names_.constFind(id);
    return found != names_.cend() ? &*found : nullptr;
}

void ExportAccountNames::fill(Bill &bill) const
{
    if (!owns(bill.userid))
        return;
    const Ids ids = idsOf(bill.type, bill.assetid, bill.fromid, bill.targetid);
    if (const QString *first = name(ids.first))
        bill.fromact = *first;
    if (const QString *second = name(ids.second))
        bill.targetact = *second;
}
