/*
 * Keeps the built-in categories in one constant table and derives ids, rows and names from it on
 * request. An entry's id is computed from its kind and number, and a lookup by id scans the table
 * for the entry whose computed id matches, so no second index has to be kept in step. Whole rows
 * are built by walking the table in order, which makes that order part of the logic. Names come
 * from the message catalogue at call time, so they follow the display language.
 */
#include "base/records/built_in_categories.h"

#include "base/intl/message_catalog.h"
#include "base/intl/s.h"

#include <string_view>

namespace {

// One built-in category. `number` is its place in the id range of its kind and never changes
// (new entries take new numbers); `parent` is the number of its first-level category, 0 for a
// first-level one. Entries of a kind are listed parent first, then its sub-categories.
struct Entry
{
    int type;
    int number;
    int parent;
    std::string_view key;
    const char *glyph;
};

// Order matters: list() hangs a sub-category on the first-level row it appended last, whatever
// number `parent` holds. An entry put under the wrong block would get one parent by nesting and
// another by parentId. Numbers restart at 1 for each kind.
constexpr Entry kEntries[] = {
    // Expenses.
    { 0, 1, 0, "category_builtin_food", "restaurant" },
    { 0, 2, 1, "category_builtin_breakfast", "free_breakfast" },
    { 0, 3, 1, "category_builtin_meals", "lunch_dining" },
    { 0, 4, 1, "category_builtin_snacks", "icecream" },
    { 0, 5, 0, "category_builtin_shopping", "shopping_bag" },
    { 0, 6, 5, "category_builtin_daily", "shopping_cart" },
    { 0, 7, 5, "category_builtin_clothing", "checkroom" },
    { 0, 8, 5, "category_builtin_digital", "devices" },
    { 0, 9, 0, "category_builtin_transport", "directions_bus" },
    { 0, 10, 9, "category_builtin_transit", "subway" },
    { 0, 11, 9, "category_builtin_taxi", "local_taxi" },
    { 0, 12, 9, "category_builtin_fuel", "local_gas_station" },
    { 0, 13, 0, "category_builtin_housing", "home" },
    { 0, 14, 13, "category_builtin_rent", "house" },
    { 0, 15, 13, "category_builtin_utilities", "bolt" },
    { 0, 16, 0, "category_builtin_entertainment", "sports_esports" },
    { 0, 17, 0, "category_builtin_medical", "local_hospital" },
    { 0, 18, 0, "category_builtin_education", "school" },
    { 0, 19, 0, "category_builtin_phone", "phone_iphone" },
    { 0, 20, 0, "category_builtin_gifts", "card_giftcard" },
    { 0, 21, 0, "category_builtin_other", "more_horiz" },
    // Incomes.
    { 1, 1, 0, "category_builtin_salary", "payments" },
    { 1, 2, 1, "category_builtin_bonus", "emoji_events" },
    { 1, 3, 0, "category_builtin_parttime", "work" },
    { 1, 4, 0, "category_builtin_investment", "trending_up" },
    { 1, 5, 4, "category_builtin_interest", "savings" },
    { 1, 6, 4, "category_builtin_dividends", "pie_chart" },
    { 1, 7, 0, "category_builtin_gift_money", "redeem" },
    { 1, 8, 0, "category_builtin_other", "more_horiz" },
};

qint64 idOf(int type, int number)
{
    // Each kind has 1000 ids, so numbers must stay below 1000 or an expense would run into the
    // incomes. Income number 5 gives kFirstId + 1005.
    return BuiltInCategories::kFirstId + 1000 * qint64(type) + number;
}

const Entry *entryOf(qint64 id)
{
    // Ordinary ids are turned away before the scan. An id inside the range can still have no
    // entry: kFirstId + 22 passes this test, matches nothing below and gives null.
    if (!BuiltInCategories::isBuiltIn(id))
        return nullptr;
    for (const Entry &entry : kEntries) {
        if (idOf(entry.type, entry.number) == id)
            return &entry;
    }
    return nullptr;
}

QString chineseOf(std::string_view key)
{
    const int index = MessageCatalog::indexOf(key);
    if (index < 0)
        return {};
    const MessageRow &row = MessageCatalog::rows()[std::size_t(index)];
    // Without a Chinese text the English one is used, so names() still has a second name to match
    // against.
    const std::string_view text = row.hasChinese ? row.chinese : row.english;
    // The size is passed because a string_view does not promise a terminating zero.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QList<Category> BuiltInCategories::list(int type, const QString &userId)
{
    QList<Category> parents;
    // Counts first-level rows only, while sub-categories are numbered from 0 within their parent.
    // For expenses, food gets sort 0 and its breakfast and meals 0 and 1, then shopping gets 1.
    qint64 parentSort = 0;
    for (const Entry &entry : kEntries) {
        if (entry.type != type)
            continue;
        Category category(S::current().text(entry.key), type);
        category.id = idOf(type, entry.number);
        category.icon = QLatin1String(kGlyphPrefix) + QLatin1String(entry.glyph);
        category.userid = userId;
        category.editable = 0;
        category.bookId = -1;
        if (entry.parent == 0) {
            category.sort = parentSort++;
            category.parentId = -1;
            category.level = 1;
            parents.append(category);
            continue;
        }
        // The parent was listed just before its sub-categories.
        Category &parent = parents.last();
        // The list is made on the first sub-category, so a first-level category with none, such as
        // medical, keeps an unset subList rather than an empty one.
        if (!parent.subList)
            parent.subList = QList<Category>();
        // The size is taken before the append below, which makes it the zero-based position of the
        // new row.
        category.sort = qint64(parent.subList->size());
        category.parentId = idOf(type, entry.parent);
        category.level = 2;
        parent.subList->append(category);
    }
    return parents;
}

QList<qint64> BuiltInCategories::allIds()
{
    QList<qint64> ids;
    for (const Entry &entry : kEntries)
        ids.append(idOf(entry.type, entry.number));
    return ids;
}

QList<qint64> BuiltInCategories::idsOfType(int type)
{
    QList<qint64> ids;
    for (const Entry &entry : kEntries) {
        if (entry.type == type)
            ids.append(idOf(entry.type, entry.number));
    }
    return ids;
}

QString BuiltInCategories::name(qint64 id)
{
    const Entry *entry = entryOf(id);
    return entry ? S::current().text(entry->key) : QString();
}

QStringList BuiltInCategories::names(qint64 id)
{
    const Entry *entry = entryOf(id);
    if (!entry)
        return {};
    return { S::english(entry->key), chineseOf(entry->key) };
}

std::optional<qint64> BuiltInCategories::parentOf(qint64 id)
{
    const Entry *entry = entryOf(id);
    if (!entry || entry->parent == 0)
        return std::nullopt;
    // `parent` is a number within the entry's own kind, so the same type goes into the id:
    // interest (kind 1, number 5, parent 4) gives kFirstId + 1004.
    return idOf(entry->type, entry->parent);
}

std::optional<int> BuiltInCategories::typeOf(qint64 id)
{
    const Entry *entry = entryOf(id);
    return entry ? std::optional<int>(entry->type) : std::nullopt;
}

QString BuiltInCategories::glyphOf(const QString &icon)
{
    const QLatin1String prefix(kGlyphPrefix);
    // The match is case-sensitive, and an icon made of the prefix alone also gives an empty text.
    return icon.startsWith(prefix) ? icon.mid(prefix.size()) : QString();
}
