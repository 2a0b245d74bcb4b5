/*
 * Reads account maps into Asset records, writes them back, and does the arithmetic and ordering of
 * accounts. fromJson settles which keys are absent before it reads field by field through one
 * reader; the public writers end in toJsonWithNested, where one flag picks how the nested records
 * are encoded. The balance methods build on each other: getInstallMoney feeds
 * getMoneyWithInstalment, which getAvailable falls back on when the credit data has no shareMoney.
 */
#include "base/records/asset.h"

#include "base/records/json_reader.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_settings.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace {

QString userBaseCurrency()
{
    return MoneySettings::current().getBaseCurrency();
}

template<class T> std::optional<T> nestedRecord(const JsonReader &r, const char *key)
{
    if (std::optional<Json> map = r.nested(key))
        return T::fromJson(*map);
    return std::nullopt;
}

// Compares instead of subtracting, since the difference of two distant qint64 values can overflow.
int compare(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

std::optional<Asset> Asset::fromJson(const Json &map)
{
    if (map.is_null() || (map.is_object() && map.empty()))
        return std::nullopt;
    JsonReader r(map, "Asset");

    QStringList missing;
    // Gathers the absent keys before throwing, so one error names them all: a map without "name"
    // and "icon" ends its message with "name, icon".
    for (const char *key : { "id", "userid", "name", "icon", "money", "incount" }) {
        if (!r.has(key))
            missing.append(QString::fromLatin1(key));
    }
    if (!missing.isEmpty()) {
        throw MissingRequiredKeysError(
            "Asset: missing required keys: " + missing.join(QStringLiteral(", ")).toStdString());
    }

    Asset asset;
    asset.assetId = r.requireInt("id");
    asset.userid = r.requireText("userid");
    asset.name = r.isNull("name") ? QStringLiteral("") : r.requireText("name");
    asset.icon = r.text("icon");
    asset.color = r.text("color");
    asset.money = r.requireNumber("money");
    asset.incount = int(r.intOr("incount", 1));
    // "type" and "stype" are not in the key list above; requireInt alone guards them, so
    // MissingRequiredKeysError does not name them.
    asset.type = int(r.requireInt("type"));
    asset.stype = int(r.requireInt("stype"));
    asset.loanInfo = nestedRecord<LoanInfo>(r, "loan");
    asset.creditInfo = nestedRecord<CreditInfo>(r, "credit");
    asset.createtime = r.lenientInt("createtime", 0);
    asset.status = int(r.intOr("status", 0));
    asset.extra = nestedRecord<AssetExtra>(r, "extra");
    asset.sort = int(r.intOr("sort", 0));
    // The default of -1 means an account read from a map has a value here, and isHasPay takes it
    // as never repaid.
    asset.lastPayTime = r.intOr("lastpaytime", -1);
    asset.currency = r.text("currency");
    asset.remark = r.text("remark");
    asset.installmentList = r.list<Installment>("installs", JsonReader::NullList::Empty,
        [&r](const Json &entry) -> std::optional<Installment> {
            if (!entry.is_object())
                r.fail("installs", "a list of objects", entry);
            return Installment::fromJson(entry);
        });
    return asset;
}

Json Asset::toJson(const QString &baseCurrency) const
{
    return toJsonWithNested(baseCurrency, false);
}

Json Asset::toDbJson(const QString &baseCurrency) const
{
    return toJsonWithNested(baseCurrency, true);
}

Json Asset::toJson() const
{
    return toJson(userBaseCurrency());
}

Json Asset::toDbJson() const
{
    return toDbJson(userBaseCurrency());
}

Json Asset::toJsonWithNested(const QString &baseCurrency, bool encodeNested) const
{
    Json json = Json::object();
    json["id"] = assetId;
    json["userid"] = jsonText(userid);
    json["name"] = jsonText(name);
    json["icon"] = jsonText(icon);
    json["color"] = jsonText(color);
    json["money"] = money;
    json["incount"] = incount;
    json["type"] = type;
    json["stype"] = stype;
    json["loan"] = convertToJson(loanInfo, encodeNested);
    json["credit"] = convertToJson(creditInfo, encodeNested);
    json["createtime"] = createtime;
    json["status"] = status;
    json["extra"] = convertToJson(extra, encodeNested);
    json["sort"] = sort;
    json["lastpaytime"] = jsonOptional(lastPayTime);
    // A null currency is replaced on writing, so a record read back from this map keeps that
    // currency even if the user's base currency changes later.
    json["currency"] = jsonText(currency.isNull() ? baseCurrency : currency);
    json["remark"] = jsonText(remark);
    return json;
}

bool Asset::isCommon() const
{
    return type == kTypeMoney || type == kTypeRecharge || type == kTypeInvest;
}

bool Asset::isBaseCurrency() const
{
    return currency.isNull() || currency == userBaseCurrency();
}

double Asset::getMoneyWithInstalment() const
{
    // With a balance of -500 and counted plans of 300 the result is -800.
    if (installmentList && !installmentList->isEmpty())
        return money - getInstallMoney();
    return money;
}

double Asset::getInstallMoney() const
{
    double total = 0;
    if (!installmentList)
        return total;
    for (const Installment &plan : *installmentList) {
        if (plan.inCount == 1 && plan.status != -1)
            total = Decimal::add(total, plan.getMoneyWithFee());
    }
    return total;
}

double Asset::getDebtLoanMoney() const
{
    // NaN fails both comparisons below and would come out as 0, so it is passed on first.
    if (std::isnan(money))
        return money;
    if (stype == kSubTypeDebt)
        return money <= 0 ? money : 0;
    if (stype == kSubTypeLoan)
        return money > 0 ? money : 0;
    return 0;
}

double Asset::getAvailable() const
{
    // The used amount carries its sign: a limit of 5000 and a used amount of -1200 leave 3800.
    const double used
        = creditInfo && creditInfo->shareMoney ? *creditInfo->shareMoney : getMoneyWithInstalment();
    double limit = -1;
    if (creditInfo) {
        limit = creditInfo->limit.value_or(-1);
        // Once shareAsset is set the card's own limit no longer counts, even when the main card
        // has none.
        if (creditInfo->shareAsset) {
            const std::optional<CreditInfo> &main = creditInfo->shareAsset->creditInfo;
            limit = main ? main->limit.value_or(-1) : -1;
        }
    }
    return Decimal::add(limit, used);
}

void Asset::toggleVisible()
{
    // The range test relies on the kinds 1 to 4 being contiguous, with debts and loans at 5.
    if (type < kTypeMoney || type > kTypeInvest)
        return;
    status = status == kStatusShown ? kStatusHidden : kStatusShown;
}

bool Asset::isHasPay(const QDate &payDate, qint64 lastPayTime, int month)
{
    if (lastPayTime <= 0)
        return false;
    const QDateTime paid = QDateTime::fromSecsSinceEpoch(lastPayTime);
    // The bound is local midnight at the start of payDate: for 10 May and month 5, a repayment on
    // 9 May at 23:00 counts, one on 10 May does not.
    return paid.date().month() == month && paid < payDate.startOfDay();
}

int Asset::sortAssetByType(const Asset &a, const Asset &b)
{
    if (a.type != b.type) {
        // Credit has kind number 2 and would sort after money, 1, so it is pulled out before the
        // numbers are compared.
        if (a.type == kTypeCredit)
            return -1;
        if (b.type == kTypeCredit)
            return 1;
        return compare(a.type, b.type);
    }
    if (a.sort != b.sort)
        return compare(a.sort, b.sort);
    if (a.stype != b.stype)
        return compare(a.stype, b.stype);
    return compare(a.createtime, b.createtime);
}

int Asset::sortAssetByTypeAndVisible(const Asset &a, const Asset &b)
{
    // Visible means status shown only, so finished accounts sort among the later group together
    // with hidden ones.
    if (a.isVisible() != b.isVisible())
        return a.isVisible() ? -1 : 1;
    return sortAssetByType(a, b);
}
