/*
 * Checks an observable value that signals when it really changes. Callers set or update it, and
 * listeners hear through the changed signal or through a watcher tied to a context object. The
 * main difficulty is records, whose own equality looks at the id alone: the holder has to compare
 * them more closely, or an edited name or amount would go unnoticed.
 */
#include "base/utils/state_holder.h"

#include "base/records/bill.h"
#include "base/records/book.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

TEST(StateHolder, NotifiesOnlyOnRealChangesAndBumps)
{
    StateHolder<QString> name(QStringLiteral("a"));
    int changes = 0;
    QObject::connect(&name, &StateHolderBase::changed, [&] { ++changes; });
    name.set(QStringLiteral("a"));
    EXPECT_EQ(changes, 0);
    name.set(QStringLiteral("b"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(name.get(), QStringLiteral("b"));
    // The lambda edits the value through a reference, and the step from "b" to "bc" is signalled
    // once.
    name.update([](QString &s) { s += QLatin1Char('c'); });
    EXPECT_EQ(name.get(), QStringLiteral("bc"));
    EXPECT_EQ(changes, 2);

    StateHolder<int> refresh;
    int refreshes = 0;
    QObject::connect(&refresh, &StateHolderBase::changed, [&] { ++refreshes; });
    // A bump signals without a new value being passed in; two of them on a default holder make it
    // read 2.
    refresh.bump();
    refresh.bump();
    EXPECT_EQ(refresh.get(), 2);
    EXPECT_EQ(refreshes, 2);
}

namespace {

// Counts the notifications of a holder.
template<typename T> int countChanges(StateHolder<T> &holder, const std::function<void()> &act)
{
    int changes = 0;
    const QMetaObject::Connection c
        = QObject::connect(&holder, &StateHolderBase::changed, [&] { ++changes; });
    act();
    // The connected lambda refers to the local counter, so it must be cut off before this function
    // returns; a later signal would otherwise write to a variable that is gone.
    QObject::disconnect(c);
    return changes;
}

} // namespace

// Records compare equal by id alone; a holder of one must still hear of every edit.
TEST(StateHolder, AHolderOfARecordNotifiesWhenAnyWrittenFieldChanges)
{
    Book home(7, QStringLiteral("u1"), QStringLiteral("Home"));
    StateHolder<Book> book(home);
    Book renamed = home;
    renamed.name = QStringLiteral("Travel");
    ASSERT_TRUE(renamed == home); // the record's own equality is unchanged
    EXPECT_EQ(countChanges(book, [&] { book.set(home); }), 0);
    EXPECT_EQ(countChanges(book, [&] { book.set(renamed); }), 1);
    EXPECT_EQ(book.get().name, QStringLiteral("Travel"));
    Book configured = renamed;
    // A change inside the nested config counts too, with the id and the name left as they were.
    configured.config = BookConfig::fromJson(Json::parse(R"({"range":"m5"})"));
    EXPECT_EQ(countChanges(book, [&] { book.set(configured); }), 1);

    Bill lunch;
    lunch.id = 42;
    lunch.money = 12.5;
    lunch.remark = QStringLiteral("lunch");
    StateHolder<std::optional<Bill>> bill(lunch);
    struct Edit
    {
        const char *name;
        std::function<void(Bill &)> apply;
        int changes;
    };
    const Edit edits[] = {
        { "nothing", [](Bill &) {}, 0 },
        { "money", [](Bill &b) { b.money = 13; }, 1 },
        { "remark", [](Bill &b) { b.remark = QStringLiteral("dinner"); }, 1 },
        { "status", [](Bill &b) { b.status = Bill::kStatusSynced; }, 1 },
    };
    for (const Edit &e : edits) {
        // Edits build on one another, since each starts from what the holder has now: the remark
        // row begins with money already at 13, and just the remark differs.
        Bill edited = *bill.get();
        e.apply(edited);
        EXPECT_EQ(countChanges(bill, [&] { bill.set(edited); }), e.changes) << e.name;
    }
    // Going from a bill to no bill is one change; setting no bill again is none.
    EXPECT_EQ(countChanges(bill, [&] { bill.set(std::nullopt); }), 1);
    EXPECT_EQ(countChanges(bill, [&] { bill.set(std::nullopt); }), 0);

    // A list of records always counts as new; a list of plain values compares.
    StateHolder<QList<Book>> books(QList<Book> { home });
    // Even a list with the same book signals. Comparing two such lists goes by the books' ids and
    // would hide an edit inside one.
    EXPECT_EQ(countChanges(books, [&] { books.set(QList<Book> { home }); }), 1);
    StateHolder<QList<QString>> names(QList<QString> { QStringLiteral("a") });
    EXPECT_EQ(countChanges(names, [&] { names.set(QList<QString> { QStringLiteral("a") }); }), 0);
}

TEST(StateHolder, AWatcherSeesTheValueAtOnceAndEveryChangeWhileItsContextLives)
{
    StateHolder<QString> title(QStringLiteral("a"));
    auto page = std::make_unique<QObject>();
    QStringList seen;
    // The callback runs once during this call, which is why "a" is there before the first set.
    title.watch(page.get(), [&](const QString &value) { seen << value; });
    EXPECT_EQ(seen, QStringList { QStringLiteral("a") });
    title.set(QStringLiteral("b"));
    title.set(QStringLiteral("b"));
    EXPECT_EQ(seen, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // Destroying the context ends the watch, so "c" is not added and the list stays at two
    // entries.
    page.reset();
    title.set(QStringLiteral("c"));
    EXPECT_EQ(seen.size(), 2);
}
