#include "base/category/built_in_category_names.h"
#include "base/category/manage_presenter.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/records/bill.h"
#include "base/records/built_in_categories.h"

#include "category_fixture.h"
#include "support/event_recorder.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

const QRegularExpression kHan(QStringLiteral("\\p{Han}"));

// The built-in category of `type` whose English name is `english`.
qint64 builtInNamed(int type, const char *english)
{
    for (const qint64 id : BuiltInCategories::idsOfType(type)) {
        if (BuiltInCategories::names(id).value(0) == QLatin1String(english))
            return id;
    }
    ADD_FAILURE() << "no built-in category " << english;
    return -1;
}

class BuiltInCategoriesTest : public CategoryTest
{
protected:
    void TearDown() override
    {
        S::load(QLocale(QLocale::English));
        CategoryTest::TearDown();
    }

    // A bill of the guest (no user) with category `cateId` and `status`.
    void storeGuestBill(qint64 id, qint64 cateId, int status = Bill::kStatusChanged)
    {
        storeBillOf("", id, cateId, status);
    }
    // A bill of `user` in the default book with category `cateId` and `status`.
    void storeBillOf(const char *user, qint64 id, qint64 cateId, int status = Bill::kStatusChanged)
    {
        RowDao("user_bill", dbp())
            .insertOrReplaceRow(Json { { "id", id }, { "userid", user }, { "money", 10 },
                { "status", status }, { "cateid", cateId }, { "time", 1700000000 + id },
                { "updatetime", 1700000000 }, { "bookid", -1 } });
    }
    // "cateid/status" of a bill.
    QString billText(qint64 id)
    {
        const Json row
            = db().query("SELECT cateid, status FROM user_bill WHERE id=?", { id }).at(0);
        return QStringLiteral("%1/%2")
            .arg(row["cateid"].get<qint64>())
            .arg(row["status"].get<qint64>());
    }
    static QString language()
    {
        return KV::getSysString(QString::fromLatin1(BuiltInCategoryNames::kKeyLanguage))
            .value_or(QString());
    }
    QStringList storedBuiltInNames()
    {
        QStringList out;
        for (const Json &row :
            db().query("SELECT name FROM category WHERE id BETWEEN ? AND ? ORDER BY id",
                { BuiltInCategories::kFirstId, BuiltInCategories::kLastId }))
            out << QString::fromStdString(row["name"].get<std::string>());
        return out;
    }
};

} // namespace

// Every entry has an id of its own in the reserved range, names in both languages (Chinese in
// Han characters, English without), a glyph icon, and sub-categories under a parent of its kind.
TEST_F(BuiltInCategoriesTest, TheSetIsWellFormedInBothLanguages)
{
    QSet<qint64> seen;
    for (const int type : { 0, 1 }) {
        const QList<Category> list = BuiltInCategories::list(type, QStringLiteral("n91178"));
        ASSERT_GE(list.size(), 3);
        int subs = 0;
        for (const Category &parent : list) {
            QList<Category> rows { parent };
            rows += parent.subList.value_or(QList<Category> {});
            subs += int(rows.size()) - 1;
            for (const Category &c : rows) {
                SCOPED_TRACE(c.toString().toStdString());
                ASSERT_TRUE(BuiltInCategories::isBuiltIn(c.id));
                EXPECT_FALSE(seen.contains(*c.id));
                seen.insert(*c.id);
                EXPECT_EQ(c.type, type);
                EXPECT_EQ(c.editable, 0);
                EXPECT_EQ(c.bookId, -1);
                EXPECT_FALSE(BuiltInCategories::glyphOf(c.icon).isEmpty());
                const QStringList names = BuiltInCategories::names(*c.id);
                ASSERT_EQ(names.size(), 2);
                EXPECT_EQ(c.name, names[0]); // the English display
                EXPECT_FALSE(names[0].isEmpty());
                EXPECT_FALSE(names[0].contains(kHan));
                EXPECT_TRUE(names[1].contains(kHan));
                EXPECT_EQ(c.parentId, c.level == 1 ? -1 : *parent.id);
            }
        }
        EXPECT_GE(subs, 2);
    }
    EXPECT_FALSE(BuiltInCategories::isBuiltIn(qint64(9000)));
    EXPECT_TRUE(
        BuiltInCategories::glyphOf(QStringLiteral("https://res.example/food.png")).isEmpty());
}

// A new list of the default book moves the bills of the built-in categories of its kind, in
// the same write: by name in either language (any case, blanks at the edges ignored), else by
// the parent's name, else to the default category, else to the first. Bills are marked for the
// push unless deleted here; bills of other categories are left alone.
TEST_F(BuiltInCategoriesTest, ANewListTakesOverTheBillsOfTheBuiltInCategories)
{
    const QString guest = QStringLiteral("n91178");
    ASSERT_TRUE(CategoryDao(dbp()).addBuiltInsIfEmpty(guest, 0));
    ASSERT_TRUE(CategoryDao(dbp()).addBuiltInsIfEmpty(guest, 1));
    EXPECT_FALSE(CategoryDao(dbp()).addBuiltInsIfEmpty(guest, 1)) << "never twice";
    const qint64 breakfast = builtInNamed(0, "Breakfast");
    const qint64 snacks = builtInNamed(0, "Snacks");
    const qint64 taxi = builtInNamed(0, "Taxi");
    storeGuestBill(1, breakfast);
    storeGuestBill(2, breakfast, Bill::kStatusDeleted);
    storeGuestBill(3, snacks);
    storeGuestBill(4, taxi);
    storeGuestBill(5, builtInNamed(1, "Salary"));
    storeGuestBill(6, builtInNamed(1, "Bonus"));
    storeGuestBill(7, 404, Bill::kStatusSynced);

    clock.advance(60'000);
    Category food = cat(501, " FOOD ", 0, -1, -1, "");
    food.subList = QList<Category> { cat(502, "早餐", 0, -1, 501, "") };
    Category daily = cat(503, "日常", 0, -1, -1, "");
    daily.editable = 0;
    const QList<Category> expenses { cat(500, "交通运输", 0, -1, -1, ""), food, daily };
    EXPECT_EQ(presenter(QString()).saveList(expenses, 0, true), 4);
    EXPECT_EQ(
        presenter(QString()).saveList(
            { cat(601, "兼职收入", 1, -1, -1, ""), cat(602, "bonus", 1, -1, -1, "") }, 1, true),
        2);

    const struct
    {
        qint64 bill;
        const char *expected;
    } cases[] = {
        { 1, "502/2" }, // Breakfast: the Chinese name
        { 2, "502/0" }, // deleted here: moved, still deleted
        { 3, "501/2" }, // Snacks: none, its parent Food is " FOOD "
        { 4, "503/2" }, // Taxi: neither, the default category
        { 5, "601/2" }, // Salary: neither and no default: the first
        { 6, "602/2" }, // Bonus: the English name
        { 7, "404/1" }, // another category: untouched
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bill);
        EXPECT_EQ(billText(c.bill), QString::fromLatin1(c.expected));
    }
    EXPECT_TRUE(storedBuiltInNames().isEmpty());
    // A new update time for the bills that go with the next push.
    EXPECT_EQ(
        countRows("SELECT count(*) FROM user_bill WHERE updatetime=?", { clock.wallMs() / 1000 }),
        5);
}

// Several users share this device: a user's new list, and the move at the start of his push,
// take over his own bills of built-in categories and the signed-out ones (which his push sends
// as his), never another user's, whose bills keep their category, status and update time.
TEST_F(BuiltInCategoriesTest, OnlyTheBillsOfTheListsUserAreTakenOver)
{
    ASSERT_TRUE(CategoryDao(dbp()).addBuiltInsIfEmpty(QStringLiteral("n91178"), 0));
    const qint64 breakfast = builtInNamed(0, "Breakfast");
    const QString owner = QStringLiteral("uA");
    const QList<Category> ownList { cat(700, "Breakfast", 0, -1, -1, "uA") };
    const struct
    {
        const char *way;
        std::function<int()> move;
    } ways[] = {
        { "the user's list stored", [&] { return presenter(owner).saveList(ownList, 0, true); } },
        { "the user's push starts",
            [&] {
                store(ownList);
                return CategoryDao(dbp()).moveBillsOffBuiltIns(owner, 0);
            } },
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        db().execute("DELETE FROM category WHERE userid=?", { owner });
        storeBillOf("uA", 1, breakfast);
        storeBillOf("", 2, breakfast);
        storeBillOf("uB", 3, breakfast);
        storeBillOf("uB", 4, breakfast, Bill::kStatusDeleted);
        clock.advance(60'000);

        EXPECT_EQ(way.move(), 2);
        EXPECT_EQ(billText(1), QStringLiteral("700/2"));
        EXPECT_EQ(billText(2), QStringLiteral("700/2"));
        EXPECT_EQ(billText(3), QStringLiteral("%1/2").arg(breakfast));
        EXPECT_EQ(billText(4), QStringLiteral("%1/0").arg(breakfast));
        EXPECT_EQ(countRows("SELECT count(*) FROM user_bill WHERE userid='uB' AND updatetime=?",
                      { 1700000000 }),
            2);
    }
}

// The server never hears of a built-in category: every operation naming one is refused with
// the sign-in hint and sends nothing.
TEST_F(BuiltInCategoriesTest, OperationsOnBuiltInCategoriesNeverReachTheServer)
{
    const qint64 food = builtInNamed(0, "Food");
    const qint64 rent = builtInNamed(0, "Rent");
    ManagePresenter p = presenter(QString());
    EXPECT_FALSE(await(p.submit(-1, food, -1, QStringLiteral("Lunch"), QString(), 0)));
    EXPECT_FALSE(await(p.submit(-1, -1, food, QStringLiteral("Meals"), QString(), 0)));
    EXPECT_FALSE(
        await(p.submitMultiple(-1, food,
                  { FakeCategoryService::icon(QStringLiteral("a"), QStringLiteral("a.png")) }, 0))
            .success);
    EXPECT_FALSE(await(p.reOrder(BuiltInCategories::list(0, QStringLiteral("n91178")), 0)));
    EXPECT_FALSE(await(p.moveSubCategory(rent, food, 0)));
    EXPECT_FALSE(await(p.changeLevel(rent, -1, 0)));
    EXPECT_FALSE(await(p.deleteCheck(food)));
    EXPECT_FALSE(await(p.deleteCategory(9000, food)));
    EXPECT_TRUE(api.service.requests().isEmpty());
    EXPECT_EQ(api.toasts.messages().size(), 8);
    EXPECT_EQ(api.toasts.messages().value(0), S::current().manage_category_hint_for_not_login());
}

// Stored built-in names follow the display language, and only when it changed since they were
// written.
TEST_F(BuiltInCategoriesTest, NamesFollowTheDisplayLanguage)
{
    EXPECT_FALSE(BuiltInCategoryNames::follow(dbp())) << "nothing stored, nothing to rename";
    presenter(QString()).loadOrAddBuiltIns(-1, 1);
    EXPECT_EQ(language(), "en");
    EXPECT_EQ(storedBuiltInNames().value(0), "Salary");
    EXPECT_FALSE(BuiltInCategoryNames::follow(dbp()));

    S::load(QLocale(QLocale::Chinese));
    EXPECT_TRUE(BuiltInCategoryNames::follow(dbp()));
    EXPECT_EQ(storedBuiltInNames().value(0), "工资");
    EXPECT_EQ(language(), "zh");
    EXPECT_FALSE(BuiltInCategoryNames::follow(dbp()));

    S::load(QLocale(QLocale::English));
    EXPECT_TRUE(BuiltInCategoryNames::follow(dbp()));
    for (const QString &name : storedBuiltInNames())
        EXPECT_FALSE(name.contains(kHan)) << name.toStdString();
}

// Only a signed-out run's default book gets the set.
TEST_F(BuiltInCategoriesTest, OnlyTheGuestsDefaultBookGetsTheSet)
{
    EXPECT_TRUE(presenter(QStringLiteral("u1")).loadOrAddBuiltIns(-1, 0).isEmpty());
    EXPECT_TRUE(presenter(QString()).loadOrAddBuiltIns(7, 0).isEmpty());
    EXPECT_TRUE(storedBuiltInNames().isEmpty());
    EXPECT_EQ(presenter(QString()).loadOrAddBuiltIns(-1, 0).first().name, "Food");
}
