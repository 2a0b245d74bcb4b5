#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/book_member.h"
#include "base/records/category.h"
#include "base/records/currency.h"
#include "base/records/user.h"
#include "base/records/user_budget.h"
#include "base/utils/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// What a new local service holds: one demo user who signs in, a second member of his shared
// book, two books besides his default book (-1), categories of every book, cash, card and
// credit-card accounts, tags, budgets, currencies and the bills of the last three months and
// this one up to `now`. The same `now` gives the same data: amounts and times come from a fixed
// seed, and days count back from `now`.
struct DemoData
{
    struct Account
    {
        Asset asset;
        double opening = 0; // the balance before the demo bills
    };

    User user;
    Json userConfigs; // the user's switches ("tagon", "mcurrency", "basecur" ...)
    QList<User> otherMembers;
    QList<Book> books;
    QHash<qint64, QList<BookMember>> members; // by book id
    QList<Category> categories; // both levels, every book
    QList<Account> accounts;
    QList<Bill> bills;
    Json tagGroups; // the tag set in the form of "tag/list", the ungrouped tags in group ""
    QList<UserBudget> budgets;
    QList<Currency> currencies;
};

namespace demo {

inline constexpr auto kUserId = "10001";
inline constexpr auto kMemberId = "10002";
inline constexpr qint64 kFamilyBook = 20001;
inline constexpr qint64 kTravelBook = 20002;
// The sub-type of cash accounts (a money account).
inline constexpr int kCashSubType = 11;

// The demo data of a service seeded at `now` (local time), the demo user signing in as
// `account`.
DemoData make(const QString &account, const QDateTime &now);

// The categories the service gives every new account and every new book: both levels, under
// the demo ids of the default book, which a copy replaces.
QList<Category> defaultCategories();

// A category icon of the service: `glyph`, a ligature of the application's icon font, in the
// form the application draws as that glyph ("glyph:<ligature>"). The service's own icons are
// glyphs rather than addresses of pictures, so they show without a download and stay valid
// whatever port a later run listens on.
QString glyphIcon(const char *glyph);

// The icon of the demo categories named `name` (of any book); empty for any other name.
QString iconOfCategory(const QString &name);

// The category icon library ("category/iconlist"): group headers, each followed by its icons,
// named in English (`english`) or in Chinese. It holds the icon of every demo category.
QList<CategoryIcon> categoryIcons(bool english);

// The reference lists every service answers with: account types ("asset/typelist"), banks
// ("asset/banklist") and kinds of book ("book/typeList"), each in its answer's "list" form.
Json assetTypeList();
Json bankList();
Json bookTypeList();

} // namespace demo
