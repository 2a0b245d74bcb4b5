/*
 * Builds budgets from JSON or for a chosen period, and writes back only what is to be stored. The
 * period goes into two fields that must agree: buildTypeByFilter gives the kind and buildTypeInfo
 * its text, both testing the filter in the same order. The amounts used are read from JSON or set
 * later through setUseData and setTotalCateLimitAndUsed.
 */
#include "base/records/user_budget.h"

#include "base/records/filter/date_filter.h"
#include "base/records/json_reader.h"

// budgetId and createtimeInSec stay unset, so toJson writes null for both until they are given.
UserBudget::UserBudget(
    qint64 bookId, int flag, double limit, int type, QString typeinfo, QString userid)
    : userid(std::move(userid))
    , bookId(bookId)
    , type(type)
    , typeinfo(std::move(typeinfo))
    , flag(flag)
    , limit(limit)
{ }

std::optional<UserBudget> UserBudget::fromJson(const Json &map)
{
    if (map.is_null() || (map.is_object() && map.empty()))
        return std::nullopt;
    JsonReader r(map, "UserBudget");
    // The key alone is enough: a budget written before it had an id carries a null "budgetid" and
    // can still be read.
    if (!r.has("budgetid"))
        return std::nullopt;
    UserBudget budget;
    budget.budgetId = r.optInt("budgetid");
    budget.userid = r.text("userid");
    budget.bookId = r.optInt("bookid");
    budget.type = r.optInt32("type");
    budget.typeinfo = r.text("typeinfo");
    budget.flag = r.optInt32("flag");
    budget.cateid = r.optInt("cateid");
    budget.limit = r.lenientDouble("money");
    budget.createtimeInSec = r.optInt("createtime");
    budget.used = r.lenientDouble("used");
    budget.totalCateUsed = r.lenientDouble("totalCateUsed");
    budget.count = int(r.lenientInt("count"));
    if (const Json *category = r.find("category"))
        budget.category = Category::fromJson(*category);
    return budget;
}

Json UserBudget::toJson() const
{
    Json json = Json::object();
    json["budgetid"] = jsonOptional(budgetId);
    json["userid"] = jsonText(userid);
    json["bookid"] = jsonOptional(bookId);
    json["type"] = jsonOptional(type);
    json["typeinfo"] = jsonText(typeinfo);
    json["flag"] = jsonOptional(flag);
    json["cateid"] = jsonOptional(cateid);
    json["money"] = limit;
    json["createtime"] = jsonOptional(createtimeInSec);
    return json;
}

int UserBudget::buildTypeByFilter(const DateFilter &filter)
{
    // The month is tested first, since a month filter has a year too: 2024 with month 3 is a
    // month, 2024 with month 0 a year.
    if (filter.year() > 0 && filter.month() > 0)
        return kTypeMonth;
    if (filter.year() > 0)
        return kTypeYear;
    return -1;
}

QString UserBudget::buildTypeInfo(const DateFilter &filter)
{
    if (filter.year() > 0 && filter.month() > 0)
        return QStringLiteral("%1,%2").arg(filter.year()).arg(filter.month());
    if (filter.year() > 0)
        return QString::number(filter.year());
    return QString();
}

UserBudget UserBudget::newFullBudget(
    const DateFilter &filter, qint64 bookId, const QString &signedInUserId, double limit)
{
    return UserBudget(bookId, kFlagFull, limit, buildTypeByFilter(filter), buildTypeInfo(filter),
        signedInUserId.isNull() ? QStringLiteral("") : signedInUserId);
}

UserBudget UserBudget::newCategoryBudget(const QString &userId, qint64 bookId, int type,
    const QString &typeinfo, double limit, const Category &category, double used, int count)
{
    // A limit of 0 or -5 becomes 100, one of 50 stays.
    UserBudget budget(bookId, kFlagCategory, limit > 0 ? limit : 100, type, typeinfo, userId);
    budget.cateid = category.id;
    budget.category = category;
    budget.used = used;
    budget.count = count;
    return budget;
}

void UserBudget::copyData(const UserBudget &other)
{
    // The bill count and the category totals keep their values.
    limit = other.limit;
    used = other.used;
}

void UserBudget::setTotalCateLimitAndUsed(std::pair<double, double> limitAndUsed)
{
    totalCateLimit = limitAndUsed.first;
    totalCateUsed = limitAndUsed.second;
}

void UserBudget::setUseData(double amount, int count)
{
    used = amount;
    // Clears the category total, so setTotalCateLimitAndUsed has to be called after this, not
    // before, for its used amount to last.
    totalCateUsed = 0;
    this->count = count;
}
