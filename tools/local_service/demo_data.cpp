/*
 * Builds the made-up records that stand for one user's account: books, categories, accounts, tags,
 * currencies, bills and budgets, all dated back from a moment the caller passes in. Constant seed
 * tables give the fixed parts, and a Builder turns them into one DemoData, drawing amounts and
 * chance events from a random engine with a constant seed. Bills come late in that build because
 * they look up categories, accounts and tags by id. The remaining functions answer with the lists
 * a client chooses from, such as icons, account types, banks and book types, and take their values
 * from the same tables and constants so that the two sides agree.
 */
#include "demo_data.h"

#include "base/records/built_in_categories.h"
#include "base/records/credit_info.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <random>
#include <span>

namespace {

// Shared by the records of the Builder and by defaultCategories(), and the default owner in
// bill(), which compares against it to tell the user's own bills from the other member's.
const QString kUser = QString::fromLatin1(demo::kUserId);
const QString kMember = QString::fromLatin1(demo::kMemberId);

// Sub-types of the account types the service lists (see demo::assetTypeList).
constexpr int kStypeCash = demo::kCashSubType;
// These sub-types are used twice, for the accounts of addAccounts() and for the entries of
// assetTypeList(), so an account finds its type in that list.
constexpr int kStypeWallet = 13;
constexpr int kStypeStoredValue = 31;
constexpr int kStypeFund = 41;

// Account ids.
constexpr qint64 kCash = 401;
// The bills name accounts by these ids through account(), which ends the program on an id that
// addAccounts() did not add.
constexpr qint64 kBankCard = 402;
constexpr qint64 kCreditCard = 403;
constexpr qint64 kWallet = 404;
constexpr qint64 kMetroCard = 405;
constexpr qint64 kUsdSavings = 406;

// One row of a category table. An id must be unique across all three tables, not just within its
// book, since category() searches the books together and takes the first match. A child row
// carries its parent's id: Breakfast, 1011, names Food, 101.
struct CategorySeed
{
    qint64 id;
    const char *name;
    int type; // 0 expense, 1 income
    qint64 parent; // -1: first level
    const char *glyph; // the icon: a glyph of the application's icon font
};

// Categories by book: the default book (-1, the user's own), the family book and the travel book.
const CategorySeed kDefaultBookCategories[] = {
    { 101, "Food", 0, -1, "restaurant" },
    { 1011, "Breakfast", 0, 101, "free_breakfast" },
    { 1012, "Lunch", 0, 101, "lunch_dining" },
    { 1013, "Dinner", 0, 101, "dinner_dining" },
    { 1014, "Coffee & snacks", 0, 101, "local_cafe" },
    { 102, "Transport", 0, -1, "directions_bus" },
    { 1021, "Metro & bus", 0, 102, "subway" },
    { 1022, "Taxi", 0, 102, "local_taxi" },
    { 103, "Shopping", 0, -1, "shopping_bag" },
    { 1031, "Clothes", 0, 103, "checkroom" },
    { 1032, "Electronics", 0, 103, "devices" },
    { 1033, "Daily goods", 0, 103, "local_grocery_store" },
    { 104, "Housing", 0, -1, "home" },
    { 1041, "Rent", 0, 104, "house" },
    { 1042, "Utilities", 0, 104, "bolt" },
    { 105, "Entertainment", 0, -1, "sports_esports" },
    { 1051, "Cinema", 0, 105, "movie" },
    { 1052, "Sports", 0, 105, "sports_soccer" },
    { 106, "Health", 0, -1, "local_hospital" },
    { 107, "Phone & internet", 0, -1, "phone_iphone" },
    { 151, "Salary", 1, -1, "payments" },
    { 152, "Bonus", 1, -1, "emoji_events" },
    { 153, "Interest", 1, -1, "savings" },
    { 154, "Other income", 1, -1, "more_horiz" },
};
// The ids of this table start with 2 and those of the travel book with 3, which keeps them apart
// from the default book's.
const CategorySeed kFamilyBookCategories[] = {
    { 201, "Groceries", 0, -1, "shopping_cart" },
    { 202, "Household", 0, -1, "cleaning_services" },
    { 203, "Dining out", 0, -1, "local_dining" },
    { 204, "Gifts", 0, -1, "card_giftcard" },
    { 251, "Contributions", 1, -1, "volunteer_activism" },
};
const CategorySeed kTravelBookCategories[] = {
    { 301, "Flights", 0, -1, "flight" },
    { 302, "Hotels", 0, -1, "hotel" },
    { 303, "Meals", 0, -1, "restaurant_menu" },
    { 304, "Sightseeing", 0, -1, "photo_camera" },
    { 305, "Local transport", 0, -1, "directions_car" },
    { 351, "Refunds", 1, -1, "currency_exchange" },
};

// Turns a seed table into categories of `book` owned by `user`. The array is taken by reference so
// that its length N is deduced, and a row added to a table needs no count changed elsewhere.
template<std::size_t N>
QList<Category> categoriesOf(qint64 book, const QString &user, const CategorySeed (&seeds)[N])
{
    QList<Category> list;
    // One counter runs through both levels, so the order of the table is the order of the
    // categories: Food gets 0, Breakfast 1, and Transport, after Food's four children, 5.
    qint64 sort = 0;
    for (const CategorySeed &seed : seeds) {
        Category c(QString::fromUtf8(seed.name), seed.type);
        c.id = seed.id;
        c.bookId = book;
        c.parentId = seed.parent;
        // The parent -1 marks a first-level row, so Food gets level 1 and Breakfast, whose parent
        // is 101, level 2. Deeper nesting is not expressed: a child of a child would get level 2
        // as well.
        c.level = seed.parent > 0 ? 2 : 1;
        c.userid = user;
        c.sort = sort++;
        c.editable = 1;
        c.icon = demo::glyphIcon(seed.glyph);
        list.append(c);
    }
    return list;
}

// Collects the records in data_ step by step, each step appending to what the ones before it left.
// An instance is for a single build(): a second call would append the same books, accounts and
// bills again.
class Builder
{
public:
    // The engine starts from a constant, so the same build of the program draws the same amounts
    // for the same day. Each draw moves the engine on, hence a new amount() or chance() call
    // changes the figures drawn after it.
    Builder(const QString &account, const QDateTime &now)
        : now_(now)
        , rng_(20240611)
    {
        data_.user.id = kUser;
        data_.user.name = QStringLiteral("Demo");
        data_.user.email = account;
        data_.user.platform = 6;
        data_.user.time = now.toSecsSinceEpoch();
        data_.userConfigs = { { "tagon", 1 }, { "mcurrency", 1 }, { "basecur", "CNY" },
            { "baoxiaoon", 1 }, { "billflag", 1 }, { "asseton2", 1 }, { "billimageon", 1 },
            { "assetrecord", 1 } };
        User member;
        member.id = kMember;
        member.name = QStringLiteral("Alex");
        member.platform = 2;
        data_.otherMembers.append(member);
    }

    // The order matters for addBills(): it needs the categories and accounts in data_, or the
    // lookups end the program, and the tags in tags_, or the bills would carry blank ones. What is
    // returned is a copy of data_.
    DemoData build()
    {
        addBooks();
        addCategories(-1, kDefaultBookCategories);
        addCategories(demo::kFamilyBook, kFamilyBookCategories);
        addCategories(demo::kTravelBook, kTravelBookCategories);
        addAccounts();
        addTags();
        addCurrencies();
        addBills();
        addBudgets();
        return data_;
    }

private:
    qint64 seconds() const { return now_.toSecsSinceEpoch(); }

    // Adds the two books besides the default one, which has no Book record here and is known by
    // its id -1 alone. Ages are given in days of 86400 seconds, so the family book was made 400
    // days before now.
    void addBooks()
    {
        Book family(demo::kFamilyBook, kUser, QStringLiteral("Family"));
        family.cover = QStringLiteral("covers/2.png");
        family.createtimeInSec = seconds() - 400 * 86400;
        family.sort = 0;
        family.type = 1;
        family.typeName = QStringLiteral("Daily");
        // Must agree with the number of members inserted for this book below.
        family.membercount = 2;
        data_.books.append(family);
        data_.members.insert(family.bookId,
            { BookMember(family.bookId, kUser, data_.user.name),
                BookMember(family.bookId, kMember, QStringLiteral("Alex")) });

        Book travel(demo::kTravelBook, kUser, QStringLiteral("Travel"));
        travel.cover = QStringLiteral("covers/3.png");
        travel.createtimeInSec = seconds() - 200 * 86400;
        travel.sort = 1;
        travel.type = 2;
        travel.typeName = QStringLiteral("Travel");
        data_.books.append(travel);
        data_.members.insert(travel.bookId, { BookMember(travel.bookId, kUser, data_.user.name) });
    }

    template<std::size_t N> void addCategories(qint64 book, const CategorySeed (&seeds)[N])
    {
        data_.categories.append(categoriesOf(book, kUser, seeds));
    }

    // Finds a category in whichever book holds it. A missing id is a mistake in the tables or in
    // addBills(), so it stops the program with the id in the message instead of producing a bill
    // without a category. The reference points into data_.categories and holds while that list is
    // left alone.
    const Category &category(qint64 id) const
    {
        for (const Category &c : data_.categories) {
            if (c.id == id)
                return c;
        }
        qFatal("demo data: no category %lld", static_cast<long long>(id));
    }

    // Appends an account in yuan with the fields that all of them share. Callers set what is
    // special to one, such as a bank, credit terms or another currency, on data_.accounts.last()
    // directly afterwards, before the next account takes that place. A debt is a negative opening:
    // the credit card starts at -1200.
    void addAccount(qint64 id, const QString &name, int type, int stype, const QString &color,
        double opening, int sort)
    {
        Asset asset(kUser);
        asset.assetId = id;
        asset.name = name;
        asset.icon = QString();
        asset.color = color;
        asset.money = opening;
        // The opening balance is the account's initial money, so that the month-end balances
        // derived from it and the bills end on the balance the accounts tab shows.
        asset.extra.emplace();
        asset.extra->initmoney = opening;
        asset.type = type;
        asset.stype = stype;
        // Adding `sort` as seconds gives the accounts distinct creation times in their display
        // order: the cash account is exactly 500 days old, the bank card one second younger.
        asset.createtime = seconds() - 500 * 86400 + sort;
        asset.sort = sort;
        asset.currency = QStringLiteral("CNY");
        data_.accounts.append({ asset, opening });
    }

    void addAccounts()
    {
        addAccount(kCash, QStringLiteral("Cash"), Asset::kTypeMoney, kStypeCash,
            QStringLiteral("#F5A623"), 860, 0);
        addAccount(kBankCard, QStringLiteral("Bank card"), Asset::kTypeMoney, Asset::kSubTypeBank,
            QStringLiteral("#3792FA"), 18500, 1);
        data_.accounts.last().asset.extra->bank = QStringLiteral("Demo Bank");
        addAccount(kCreditCard, QStringLiteral("Credit card"), Asset::kTypeCredit,
            Asset::kSubTypeBank2, QStringLiteral("#E8505B"), -1200, 2);
        CreditInfo credit;
        credit.statedate = 5;
        credit.paydate2 = QStringLiteral("25");
        credit.limit = 20000;
        data_.accounts.last().asset.creditInfo = credit;
        data_.accounts.last().asset.extra->bank = QStringLiteral("Demo Bank");
        addAccount(kWallet, QStringLiteral("E-wallet"), Asset::kTypeMoney, kStypeWallet,
            QStringLiteral("#1AAD19"), 2300, 3);
        addAccount(kMetroCard, QStringLiteral("Metro card"), Asset::kTypeRecharge,
            kStypeStoredValue, QStringLiteral("#7B61FF"), 150, 4);
        addAccount(kUsdSavings, QStringLiteral("USD savings"), Asset::kTypeInvest, kStypeFund,
            QStringLiteral("#00A6A6"), 3200, 5);
        // Replaces the yuan that addAccount() set, so the 3200 of this account are dollars. None
        // of the bills below use it.
        data_.accounts.last().asset.currency = QStringLiteral("USD");
    }

    // Works as category() does. The address of the result is handed to setAsset(), which is fine
    // during addBills() because no account is added any more by then and the list does not move.
    const Asset &account(qint64 id) const
    {
        for (const DemoData::Account &a : data_.accounts) {
            if (a.asset.assetId == id)
                return a.asset;
        }
        qFatal("demo data: no account %lld", static_cast<long long>(id));
    }

    // Besides returning the tag for its group's JSON, this stores it in tags_ under its id, which
    // is where withTags() finds it. A tag built in another way could not be put on a bill.
    Tag tag(const char *id, const char *name, const char *color, const QString &group, int sort)
    {
        Tag t;
        t.id = QString::fromLatin1(id);
        t.groupId = group.isEmpty() ? QString() : group;
        t.name = QString::fromUtf8(name);
        t.sort = sort;
        t.userid = kUser;
        t.color = QString::fromLatin1(color);
        t.createtime = seconds() - 300 * 86400;
        t.updatetime = t.createtime;
        tags_.insert(t.id, t);
        return t;
    }

    void addTags()
    {
        // Tag ids of the demo begin with "d", so they never meet the ids the service hands out.
        TagGroup trips;
        trips.id = QStringLiteral("dg1");
        trips.name = QStringLiteral("Trips");
        trips.userid = kUser;
        trips.createtime = seconds() - 300 * 86400;
        // The group is turned into JSON first and its tags are put in afterwards, as the service's
        // answer nests them under the group. The bills use the Tag records in tags_, not this
        // JSON.
        Json tripGroup = trips.toJson();
        tripGroup["tags"] = Json::array({ tag("dt1", "Summer trip", "3792FA", trips.id, 0).toJson(),
            tag("dt2", "Business trip", "7B61FF", trips.id, 1).toJson() });

        TagGroup ungrouped;
        ungrouped.id = QString(QLatin1String(""));
        ungrouped.userid = kUser;
        ungrouped.sort = 1;
        Json otherGroup = ungrouped.toJson();
        // The tags outside a group still come in a group entry, whose name is replaced by a JSON
        // null.
        otherGroup["name"] = nullptr;
        otherGroup["tags"] = Json::array({ tag("dt3", "Work", "F5A623", {}, 0).toJson(),
            tag("dt4", "Weekend", "1AAD19", {}, 1).toJson(),
            tag("dt5", "Family", "E8505B", {}, 2).toJson() });
        data_.tagGroups = Json::array({ tripGroup, otherGroup });
    }

    void addCurrencies()
    {
        // With prices in yuan, a rate between two others is their quotient: a dollar at 7.2 and a
        // euro at 7.8 make one dollar 7.2 / 7.8, about 0.92 euro. The signs hold characters
        // outside Latin-1, so they are read as UTF-8 below, while the symbols are plain ASCII.
        const struct
        {
            const char *symbol;
            const char *name;
            const char *sign;
            double baseprice; // yuan for one unit: only the ratio of two prices is a rate
            qint64 common;
        } seeds[] = {
            { "CNY", "Chinese Yuan", "¥", 1.0, Currency::kCommon },
            { "USD", "US Dollar", "$", 7.2, Currency::kCommon },
            { "EUR", "Euro", "€", 7.8, Currency::kCommon },
            { "JPY", "Japanese Yen", "¥", 0.0475, Currency::kCommon },
            { "HKD", "Hong Kong Dollar", "HK$", 0.92, Currency::kNotCommon },
            { "GBP", "British Pound", "£", 9.1, Currency::kNotCommon },
            { "KRW", "South Korean Won", "₩", 0.0052, Currency::kNotCommon },
        };
        for (const auto &seed : seeds) {
            Currency c;
            c.symbol = QString::fromLatin1(seed.symbol);
            c.name = QString::fromUtf8(seed.name);
            c.sign = QString::fromUtf8(seed.sign);
            c.baseprice = seed.baseprice;
            c.iscommon = seed.common;
            c.type = 1; // the lists of currencies show those of type 1
            c.pricetime = seconds();
            data_.currencies.append(c);
        }
    }

    // A whole amount between `low` and `high` in steps of `step`.
    double amount(double low, double high, double step = 1)
    {
        // Draws a number of steps, both ends included: 150 to 900 by 10 gives 0 to 75 steps, so
        // 150 and 900 can both come up. Rounding the quotient keeps the last step when the
        // division lands just under a whole number. The callers also use it for minutes, with
        // ranges that stay below 60.
        std::uniform_int_distribution<int> pick(0, int(std::lround((high - low) / step)));
        return low + pick(rng_) * step;
    }
    // The draw lies in the range from 0 up to but not including 1, so 0.6 holds about six times in
    // ten.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // A bill of the demo user (or `user`) at `time` on `day`; none when that lies after now.
    Bill *bill(const QDate &day, const QTime &time, int type, double money, qint64 categoryId,
        qint64 book = -1, const QString &user = kUser)
    {
        // A bill at exactly now is kept. At noon, today's 8:50 metro ride exists and the 18:30 one
        // does not. The amounts were drawn by the caller before this test, so leaving a bill out
        // does not shift the figures drawn later, and those stay the same throughout a day.
        const QDateTime at(day, time);
        if (at > now_)
            return nullptr;
        Bill b;
        // Counted up after the test above, so the bills left out leave no gaps. Ids follow the
        // order of creation, not of time: on the 15th the phone bill of 20:00 gets its id before
        // the top-up of 8:00, and the trip's bills come last.
        b.id = ++nextBillId_;
        b.userid = user;
        b.bookId = book;
        b.type = type;
        b.money = money;
        b.status = Bill::kStatusSynced;
        b.time = at.toSecsSinceEpoch();
        b.createtime = b.time;
        b.updatetime = b.time;
        // Transfers and card repayments pass -1 and stay without a category. Nothing here checks
        // that the category belongs to `book`, so a caller has to pass two that match.
        if (categoryId > 0) {
            b.cateid = categoryId;
            b.category = category(categoryId);
        }
        if (user != kUser)
            b.userName = QStringLiteral("Alex");
        data_.bills.append(b);
        // The pointer leads into the list, and the next append may move its elements. Callers
        // therefore finish a bill at once and do not keep the pointer past the making of another.
        return &data_.bills.last();
    }

    // An expense of the demo user paid from one of the accounts. It passes on the null of bill()
    // for a time still to come, so a caller must test the result or give it to withTags(), which
    // accepts null.
    Bill *spend(const QDate &day, const QTime &time, double money, qint64 categoryId,
        qint64 accountId, const QString &remark = {}, qint64 book = -1)
    {
        Bill *b = bill(day, time, Bill::kTypeSpend, money, categoryId, book);
        if (b) {
            b->setAsset(&account(accountId));
            b->remark = remark;
        }
        return b;
    }

    void transfer(const QDate &day, const QTime &time, double money, qint64 from, qint64 to,
        const QString &remark)
    {
        if (Bill *b = bill(day, time, Bill::kTypeTransfer, money, -1)) {
            b->setTransfer(account(from), account(to));
            b->remark = remark;
        }
    }

    // Takes the result of spend() directly, null included, so callers need no test of their own.
    // An id that tag() never stored would yield a default Tag without any warning.
    void withTags(Bill *b, std::initializer_list<const char *> ids)
    {
        if (!b)
            return;
        QList<Tag> list;
        for (const char *id : ids)
            list.append(tags_.value(QString::fromLatin1(id)));
        b->setTagList(list);
    }

    void addBills()
    {
        const QDate today = now_.date();
        // Starts on the first of the month three months back, so there are three full months and
        // the current one up to today: on 15 May the bills start on 1 February. Going to the first
        // before stepping back avoids a day the earlier month lacks, such as 31 February.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-3);
        for (QDate day = first; day <= today; day = day.addDays(1)) {
            // Qt counts the days of the week from 1 for Monday, so 6 and 7 are Saturday and
            // Sunday.
            const bool weekend = day.dayOfWeek() >= 6;
            // The first of the month: rent; the 5th: cash from the bank; the 10th: salary and
            // the e-wallet topped up; the 15th: phone, utilities and a metro card top-up; the
            // 25th: the credit card repaid.
            if (day.day() == 1)
                spend(day, QTime(9, 0), 3500, 1041, kBankCard, QStringLiteral("Monthly rent"));
            if (day.day() == 5)
                transfer(day, QTime(18, 0), 500, kBankCard, kCash, QStringLiteral("Cash machine"));
            if (day.day() == 10) {
                if (Bill *b = bill(day, QTime(9, 30), Bill::kTypeIncome, 12000, 151)) {
                    b->setAsset(&account(kBankCard));
                    b->remark = QStringLiteral("Salary");
                }
                transfer(day, QTime(9, 45), 1500, kBankCard, kWallet, QStringLiteral("Top-up"));
            }
            if (day.day() == 15) {
                spend(day, QTime(20, 0), 99, 107, kWallet);
                spend(day, QTime(20, 5), amount(160, 260), 1042, kBankCard,
                    QStringLiteral("Electricity and water"));
                transfer(day, QTime(8, 0), 200, kBankCard, kMetroCard,
                    QStringLiteral("Metro card top-up"));
            }
            if (day.day() == 25) {
                // A repayment is a type of its own but has two sides like a transfer, from the
                // bank card to the credit card, so it is made with bill() and setTransfer()
                // instead of transfer().
                if (Bill *b = bill(day, QTime(12, 0), Bill::kTypeCreditRepay, 4000, -1)) {
                    b->setTransfer(account(kBankCard), account(kCreditCard));
                    b->remark = QStringLiteral("Card repayment");
                }
            }
            // Holds in March, June, September and December. The three full months before the
            // current one include exactly one of these, so at least one bonus is present whatever
            // the date, and two on 29 June: those of March and June.
            if (day.day() == 28 && day.month() % 3 == 0) {
                if (Bill *b = bill(day, QTime(10, 0), Bill::kTypeIncome, 1500, 152)) {
                    b->setAsset(&account(kBankCard));
                    b->remark = QStringLiteral("Quarterly bonus");
                }
            }
            if (!weekend) {
                // A chance that fails skips the draws for the time and the amount as well, so
                // changing a probability can alter all the figures after it.
                if (chance(0.6))
                    spend(day, QTime(8, int(amount(0, 40))), amount(6, 16), 1011, kCash);
                withTags(spend(day, QTime(12, int(amount(0, 45))), amount(22, 48), 1012,
                             chance(0.5) ? kWallet : kCreditCard),
                    { "dt3" });
                // Two rides make 8 a working day. A month has at most 23 of those, 184 in fares,
                // which the top-up of 200 on the 15th covers.
                spend(day, QTime(8, 50), 4, 1021, kMetroCard);
                spend(day, QTime(18, 30), 4, 1021, kMetroCard);
                if (chance(0.35))
                    spend(day, QTime(15, int(amount(0, 50))), amount(18, 36), 1014, kWallet);
            } else {
                if (chance(0.5))
                    withTags(
                        spend(day, QTime(19, 0), amount(60, 180), 1013, kCreditCard), { "dt4" });
                if (chance(0.3))
                    withTags(spend(day, QTime(16, 0), amount(60, 120), 1051, kCreditCard,
                                 QStringLiteral("Cinema")),
                        { "dt4" });
                if (chance(0.3))
                    spend(day, QTime(10, 0), amount(40, 90), 1052, kWallet);
            }
            // From here on the day may be a weekday or at the weekend. At 0.08 a taxi comes up on
            // about eight days in a hundred.
            if (chance(0.08))
                spend(day, QTime(21, 0), amount(30, 90), 1022, kWallet);
            if (chance(0.07))
                spend(day, QTime(14, 0), amount(150, 900, 10), 1031, kCreditCard);
            if (chance(0.1))
                spend(day, QTime(17, 40), amount(20, 120), 1033, kWallet);
            // Even months only. Any three months in a row contain at least one, so the full months
            // before the current one always include this purchase.
            if (day.day() == 18 && day.month() % 2 == 0)
                spend(day, QTime(13, 0), amount(1200, 4200, 100), 1032, kCreditCard,
                    QStringLiteral("New headphones"));
            if (chance(0.04))
                spend(day, QTime(11, 0), amount(30, 260), 106, kWallet, QStringLiteral("Pharmacy"));

            // The family book: groceries at the weekend, by both members.
            if (day.dayOfWeek() == 6) {
                withTags(spend(day, QTime(10, 30), amount(180, 420), 201, kBankCard,
                             QStringLiteral("Weekly groceries"), demo::kFamilyBook),
                    { "dt5" });
                // The other member's bills go straight through bill(), not spend(): the accounts
                // belong to the demo user, so these bills name none.
                if (Bill *b = bill(day, QTime(11, 15), Bill::kTypeSpend, amount(60, 160), 202,
                        demo::kFamilyBook, kMember))
                    b->remark = QStringLiteral("Cleaning supplies");
            }
            if (day.dayOfWeek() == 7 && chance(0.5))
                bill(day, QTime(19, 30), Bill::kTypeSpend, amount(150, 320), 203, demo::kFamilyBook,
                    kMember);
        }
        // The trip begins on the 12th of the second month: with bills from 1 February, on 12
        // March. That month lies two before the current one, so the trip is over by now and bill()
        // drops none of it. The everyday bills of the same days stay in the default book.
        addTrip(first.addMonths(1).addDays(11));
    }

    // Five days away in the travel book.
    void addTrip(const QDate &start)
    {
        // Twenty days before a 12th falls late in the month before, which is the first month of
        // the bills, so the flights stay within their range.
        withTags(spend(start.addDays(-20), QTime(21, 0), 2380, 301, kCreditCard,
                     QStringLiteral("Return flights"), demo::kTravelBook),
            { "dt1" });
        // Four nights for the five days: none is paid on the last day.
        for (int i = 0; i < 4; ++i)
            withTags(spend(start.addDays(i), QTime(22, 0), 560, 302, kCreditCard,
                         QStringLiteral("Hotel"), demo::kTravelBook),
                { "dt1" });
        for (int i = 0; i < 5; ++i) {
            const QDate day = start.addDays(i);
            withTags(spend(day, QTime(12, 30), amount(60, 160), 303, kCash, {}, demo::kTravelBook),
                { "dt1" });
            withTags(
                spend(day, QTime(19, 30), amount(120, 300), 303, kWallet, {}, demo::kTravelBook),
                { "dt1" });
            // Sights are visited on the second to fourth days, not on those of arrival and
            // departure.
            if (i > 0 && i < 4)
                withTags(spend(day, QTime(10, 0), amount(80, 240), 304, kWallet,
                             QStringLiteral("Museum tickets"), demo::kTravelBook),
                    { "dt1" });
            withTags(spend(day, QTime(9, 0), amount(10, 40), 305, kCash, {}, demo::kTravelBook),
                { "dt1" });
        }
    }

    void addBudgets()
    {
        const QDate today = now_.date();
        qint64 id = 600;
        // Covers the same four months as addBills(), oldest first.
        for (int back = 3; back >= 0; --back) {
            const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
            // A month budget names its period as year and month without a leading zero, such as
            // "2024,3" for March. The year budget below gives the year alone.
            const QString typeinfo = QStringLiteral("%1,%2").arg(month.year()).arg(month.month());
            // `id` is captured by reference, so the numbering runs on through the months: four
            // budgets in each of four months take 601 to 616, and the year's gets 617.
            const auto add = [&](int flag, double limit, std::optional<qint64> cateid) {
                UserBudget b(-1, flag, limit, UserBudget::kTypeMonth, typeinfo, kUser);
                b.budgetId = ++id;
                b.cateid = cateid;
                b.createtimeInSec = QDateTime(month, QTime(8, 0)).toSecsSinceEpoch();
                data_.budgets.append(b);
            };
            // The budget for the whole book carries no category. The three after it are for the
            // first-level categories Food, Transport and Shopping.
            add(UserBudget::kFlagFull, 9000, std::nullopt);
            add(UserBudget::kFlagCategory, 2200, 101);
            add(UserBudget::kFlagCategory, 400, 102);
            add(UserBudget::kFlagCategory, 1500, 103);
        }
        // Made for the current year only, even when the months above reach into the one before, as
        // they do in February, when they start in November.
        UserBudget year(-1, UserBudget::kFlagFull, 100000, UserBudget::kTypeYear,
            QString::number(today.year()), kUser);
        year.budgetId = ++id;
        year.createtimeInSec = QDateTime(QDate(today.year(), 1, 1), QTime(8, 0)).toSecsSinceEpoch();
        data_.budgets.append(year);
    }

    QDateTime now_;
    // Shared by amount() and chance(), so the order of the calls decides which figure each of them
    // gets.
    std::mt19937 rng_;
    DemoData data_;
    // The tags by id, filled by tag() and read by withTags().
    QHash<QString, Tag> tags_;
    // The last id given out. bill() counts it up before use, so the first bill is 900000001.
    qint64 nextBillId_ = 900000000;
};

// An entry of the account type list that can be chosen. The name stands both beside the type
// object and inside it, and `kind` goes out under the key "type" of the inner object.
Json typeEntry(const char *name, int kind, int stype, const char *color)
{
    Json type = { { "icon", "" }, { "name", name }, { "type", kind }, { "stype", stype },
        { "c", color } };
    return { { "name", name }, { "type", type } };
}

// A heading of the same list, told from a real entry by its null type. The list is flat: a heading
// covers the entries after it up to the next heading.
Json groupEntry(const char *name)
{
    return { { "name", name }, { "type", nullptr } };
}

} // namespace

// Each call uses a Builder of its own, so the random engine, the bill ids and the lists start
// afresh.
DemoData demo::make(const QString &account, const QDateTime &now)
{
    return Builder(account, now).build();
}

// Puts the prefix that marks a built-in glyph before its name. The name is read as Latin-1, so it
// has to be plain ASCII, as those in the tables are.
QString demo::glyphIcon(const char *glyph)
{
    return QLatin1String(BuiltInCategories::kGlyphPrefix) + QLatin1String(glyph);
}

namespace {

struct IconSeed
{
    const char *glyph; // null: a group header
    const char *english;
    const char *chinese;
};

// The order carries the grouping: the icons after a header belong to it until the next one, so a
// new icon goes below its header and not at the end.
const IconSeed kIconLibrary[] = {
    { nullptr, "Food & drink", "餐饮" },
    { "restaurant", "Meals", "餐饮" },
    { "free_breakfast", "Breakfast", "早餐" },
    { "lunch_dining", "Lunch", "午餐" },
    { "dinner_dining", "Dinner", "晚餐" },
    { "local_cafe", "Coffee", "咖啡" },
    { "local_dining", "Dining out", "外出就餐" },
    { "restaurant_menu", "Menu", "菜单" },
    { "local_bar", "Drinks", "酒水" },
    { "icecream", "Snacks", "零食" },
    { nullptr, "Transport", "交通" },
    { "directions_bus", "Bus", "公交" },
    { "subway", "Metro", "地铁" },
    { "local_taxi", "Taxi", "打车" },
    { "directions_car", "Car", "汽车" },
    { "local_gas_station", "Fuel", "加油" },
    { "train", "Train", "火车" },
    { "flight", "Flights", "机票" },
    { nullptr, "Shopping", "购物" },
    { "shopping_bag", "Shopping", "购物" },
    { "shopping_cart", "Groceries", "买菜" },
    { "local_grocery_store", "Daily goods", "日用品" },
    { "checkroom", "Clothes", "服饰" },
    { "devices", "Electronics", "数码" },
    { "card_giftcard", "Gifts", "礼物" },
    { nullptr, "Home", "居家" },
    { "home", "Housing", "住房" },
    { "house", "Rent", "房租" },
    { "bolt", "Utilities", "水电" },
    { "cleaning_services", "Household", "家务" },
    { "phone_iphone", "Phone", "话费" },
    { "wifi", "Internet", "网费" },
    { "pets", "Pets", "宠物" },
    { nullptr, "Leisure", "娱乐" },
    { "sports_esports", "Games", "游戏" },
    { "movie", "Cinema", "电影" },
    { "sports_soccer", "Sports", "运动" },
    { "fitness_center", "Fitness", "健身" },
    { "hotel", "Hotels", "酒店" },
    { "photo_camera", "Sightseeing", "观光" },
    { nullptr, "Health & learning", "医疗教育" },
    { "local_hospital", "Health", "医疗" },
    { "local_pharmacy", "Pharmacy", "药品" },
    { "school", "Education", "教育" },
    { "child_care", "Children", "孩子" },
    { nullptr, "Income", "收入" },
    { "payments", "Salary", "工资" },
    { "emoji_events", "Bonus", "奖金" },
    { "savings", "Interest", "利息" },
    { "trending_up", "Investments", "投资" },
    { "work", "Part-time", "兼职" },
    { "currency_exchange", "Refunds", "退款" },
    { "volunteer_activism", "Contributions", "捐赠" },
    { "redeem", "Gift money", "红包" },
    { "more_horiz", "Other", "其他" },
};

} // namespace

// Compares the full name with the English names of the tables, case included: "Lunch" gives the
// icon of lunch_dining, "lunch" an empty string. The books are searched in the order written, and
// the first match counts.
QString demo::iconOfCategory(const QString &name)
{
    // The three arrays differ in length and so in type. As spans they share one type, which a
    // braced list in a range loop requires.
    for (const auto &seeds : { std::span<const CategorySeed>(kDefaultBookCategories),
             std::span<const CategorySeed>(kFamilyBookCategories),
             std::span<const CategorySeed>(kTravelBookCategories) }) {
        for (const CategorySeed &seed : seeds) {
            if (name == QString::fromUtf8(seed.name))
                return glyphIcon(seed.glyph);
        }
    }
    return {};
}

QList<CategoryIcon> demo::categoryIcons(bool english)
{
    QList<CategoryIcon> list;
    for (const IconSeed &seed : kIconLibrary) {
        CategoryIcon entry;
        const QString name = QString::fromUtf8(english ? seed.english : seed.chinese);
        // An icon fills `name` and `icon`, a header only `groupName`, so a reader can tell the two
        // apart by which fields are set.
        if (seed.glyph) {
            entry.name = name;
            entry.icon = glyphIcon(seed.glyph);
        } else {
            entry.groupName = name;
        }
        list.append(entry);
    }
    return list;
}

// Made from the table the Builder uses, so the ids, order and icons are those of the default book
// in demo::make().
QList<Category> demo::defaultCategories()
{
    return categoriesOf(-1, kUser, kDefaultBookCategories);
}

// The kinds, sub-types and colours repeat those of the accounts in addAccounts(), except for the
// names, so a change to one place belongs in the other too.
Json demo::assetTypeList()
{
    return Json::array({
        groupEntry("Funds"),
        typeEntry("Cash", Asset::kTypeMoney, kStypeCash, "#F5A623"),
        typeEntry("Debit card", Asset::kTypeMoney, Asset::kSubTypeBank, "#3792FA"),
        typeEntry("E-wallet", Asset::kTypeMoney, kStypeWallet, "#1AAD19"),
        groupEntry("Credit"),
        typeEntry("Credit card", Asset::kTypeCredit, Asset::kSubTypeBank2, "#E8505B"),
        groupEntry("Stored value"),
        typeEntry("Transit card", Asset::kTypeRecharge, kStypeStoredValue, "#7B61FF"),
        groupEntry("Investments"),
        typeEntry("Fund", Asset::kTypeInvest, kStypeFund, "#00A6A6"),
    });
}

Json demo::bankList()
{
    Json list = Json::array();
    // "Demo Bank" is the bank that addAccounts() gives the bank card and the credit card, so their
    // bank can be found in this list.
    for (const char *name : { "Demo Bank", "City Bank", "Harbour Bank", "Northern Savings" }) {
        list.push_back({ { "name", name }, { "name2", name }, { "name3", "" }, { "icon", "" },
            { "c", "" }, { "type", "" } });
    }
    return list;
}

// The numbers and names match the `type` and `typeName` that addBooks() sets: 1 for the family
// book, 2 for the travel book.
Json demo::bookTypeList()
{
    return Json::array({
        { { "type", 1 }, { "name", "Daily" }, { "desc", "Everyday spending" }, { "icon", "" },
            { "range", nullptr } },
        { { "type", 2 }, { "name", "Travel" }, { "desc", "A trip from start to end" },
            { "icon", "" }, { "range", "all" } },
    });
}
