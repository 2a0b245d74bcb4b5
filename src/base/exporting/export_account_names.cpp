/*
 * Fills the two account columns of an exported bill from a single read of the user's accounts.
 * `read` builds the table of names by id; `fill` then chooses the two ids by the bill's type and
 * looks them up there. Where the table has no name, the one already on the bill stays, and only an
 * empty column falls back to the bill's account text. After `read`, nothing here goes back to the
 * database.
 */
#include "base/exporting/export_account_names.h"

#include "base/database/database.h"
#include "base/database/statement.h"
#include "base/records/bill.h"

ExportAccountNames ExportAccountNames::read(Database &db, const QString &userId)
{
    ExportAccountNames names;
    // In SQL a comparison with NULL matches no row, so a null user id becomes the empty string
    // before it is bound and kept for `owns`.
    names.userId_ = userId.isNull() ? QStringLiteral("") : userId;
    names.read_ = true;
    Statement st = db.prepare("SELECT id, name FROM user_asset WHERE userid=?");
    st.bindAll({ names.userId_ });
    while (st.step()) {
        // An account without a name is left out, so `name` returns null for it and `fill` goes on
        // to its fallbacks.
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
    // Both ids stay -1, so `fill` leaves both columns as they came.
    default:
        return {};
    }
}

// The pointer leads into `names_`, so it holds only while this object lives and the table is
// unchanged.
const QString *ExportAccountNames::name(qint64 id) const
{
    if (id < 1)
        return nullptr;
    const auto found = names_.constFind(id);
    return found != names_.cend() ? &*found : nullptr;
}

namespace {

// Whether a bill of `type` names two accounts in its columns (and "A->B" in its account text).
bool twoAccounts(int type)
{
    // These must stay the types for which `idsOf` gives a second id, or the text and the ids would
    // disagree about the columns.
    switch (type) {
    case Bill::kTypeTransfer:
    case Bill::kTypeCreditRepay:
    case Bill::kTypeDebtReceive:
    case Bill::kTypeDebtBorrow:
    case Bill::kTypeDebtLend:
    case Bill::kTypeDebtRepay:
        return true;
    default:
        return false;
    }
}

} // namespace

QStringView ExportAccountNames::side(int type, QStringView descinfo, bool second)
{
    if (descinfo.isEmpty())
        return {};
    if (!twoAccounts(type))
        return second ? QStringView() : descinfo;
    const QLatin1StringView arrow("->");
    const qsizetype at = descinfo.indexOf(arrow);
    // A second arrow makes the split ambiguous, so "A->B->C" gives nothing. For "A->B" the arrow
    // is at 1: the first side is left(1), "A", and the second starts at 3, "B".
    if (at < 0 || descinfo.indexOf(arrow, at + arrow.size()) >= 0)
        return {};
    return second ? descinfo.mid(at + arrow.size()) : descinfo.left(at);
}

// The same rules on UTF-8 bytes, to be kept in step with the overload above. A byte search is
// enough, as the bytes of "->" never occur inside a multi-byte character.
std::string_view ExportAccountNames::side(int type, std::string_view descinfo, bool second)
{
    if (descinfo.empty())
        return {};
    if (!twoAccounts(type))
        return second ? std::string_view() : descinfo;
    constexpr std::string_view arrow("->");
    const size_t at = descinfo.find(arrow);
    if (at == std::string_view::npos
        || descinfo.find(arrow, at + arrow.size()) != std::string_view::npos)
        return {};
    return second ? descinfo.substr(at + arrow.size()) : descinfo.substr(0, at);
}

void ExportAccountNames::fill(Bill &bill) const
{
    if (!owns(bill.userid))
        return;
    const Ids ids = idsOf(bill.type, bill.assetid, bill.fromid, bill.targetid);
    // The stored account's name wins even over a name the bill already has. The text is tried only
    // for a real id with an empty column.
    const auto column = [&](qint64 id, bool second, QString &out) {
        if (const QString *stored = name(id))
            out = *stored;
        else if (id > 0 && out.isEmpty())
            out = side(bill.type, bill.descinfo, second).toString();
    };
    column(ids.first, false, bill.fromact);
    column(ids.second, true, bill.targetact);
}
