/*
 * Checks an optional value whose copies share one block until one of them is written. Most tests
 * compare the address of the value: equal addresses mean that nothing was copied, different ones
 * that a writer got a block of its own. Reads must go through a const holder, because access
 * through a non-const one counts as a write and separates it from the others. The last two tests
 * cover moving holders as raw bytes inside a list and counting references from two threads.
 */
#include "base/utils/shared_optional.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The address of the value a holder reads, without making it the holder's own.
template<typename T> const T *sharedValueAddress(const SharedOptional<T> &holder)
{
    // The parameter is a const reference, so the const dereference is chosen. Through a non-const
    // holder the dereference could copy the value first, and the address would be that of the new
    // block.
    return holder ? &*holder : nullptr;
}

// A value that counts how many of it are alive: every block made is freed exactly once.
struct CountedValue
{
    // Atomic because two threads create and destroy values at the same time.
    static inline std::atomic<int> alive { 0 };
    int number = 0;
    explicit CountedValue(int n)
        : number(n)
    {
        ++alive;
    }
    // Declaring this copy constructor leaves the type without a move constructor, so a move is
    // counted here as well and the total stays in step with the destructor.
    CountedValue(const CountedValue &other)
        : number(other.number)
    {
        ++alive;
    }
    // Assignment neither creates nor ends an object, so the count stays as it is.
    CountedValue &operator=(const CountedValue &) = default;
    ~CountedValue() { --alive; }
};

} // namespace

TEST(SharedOptional, CopiesShareOneValueAndConstReadsNeverCopyIt)
{
    const SharedOptional<QString> empty;
    EXPECT_FALSE(empty.has_value());
    EXPECT_FALSE(bool(empty));
    EXPECT_TRUE(empty == std::nullopt);

    SharedOptional<QString> first = QStringLiteral("food");
    SharedOptional<QString> second = first;
    const SharedOptional<QString> third = second;
    EXPECT_EQ(sharedValueAddress(first), sharedValueAddress(second));
    EXPECT_EQ(sharedValueAddress(first), sharedValueAddress(third));
    // Reads through const: size(), value(), value_or(), the conversion and comparisons.
    EXPECT_EQ(std::as_const(second)->size(), 4);
    // second is not const itself, so without as_const this call could give it a block of its own
    // and the address checks below would fail.
    EXPECT_EQ(std::as_const(second).value(), QStringLiteral("food"));
    EXPECT_EQ(third.value_or(QStringLiteral("none")), QStringLiteral("food"));
    EXPECT_EQ(std::optional<QString>(third), std::optional<QString>(QStringLiteral("food")));
    EXPECT_TRUE(first == third);
    EXPECT_EQ(sharedValueAddress(first), sharedValueAddress(second));
    EXPECT_EQ(sharedValueAddress(first), sharedValueAddress(third));

    // Equal values in blocks of their own compare equal; unequal ones and empty ones do not.
    EXPECT_TRUE(first == SharedOptional<QString>(QStringLiteral("food")));
    EXPECT_FALSE(first == SharedOptional<QString>(QStringLiteral("fuel")));
    EXPECT_FALSE(first == empty);
    // An empty std::optional converts to an empty holder, and two empty holders are equal.
    EXPECT_TRUE(empty == SharedOptional<QString>(std::optional<QString>()));
}

TEST(SharedOptional, EveryWriteAfterACopyLeavesTheOtherCopyAsItWas)
{
    struct Case
    {
        const char *name;
        // Receives a holder that still shares its block with another one, so the write has to
        // separate them.
        std::function<void(SharedOptional<QString> &)> write;
        std::optional<QString> after; // what the written copy holds then
    };
    const QString original = QStringLiteral("taxi");
    const std::vector<Case> cases {
        { "through ->", [](auto &h) { h->append(u'!'); }, QStringLiteral("taxi!") },
        { "through *", [](auto &h) { *h = QStringLiteral("bus"); }, QStringLiteral("bus") },
        { "through value()", [](auto &h) { h.value().chop(1); }, QStringLiteral("tax") },
        { "a reference kept, then written",
            [](auto &h) {
                // Taking the reference from a non-const holder already separates it, so the later
                // prepend reaches this holder's own block and "taxi" becomes "ataxi" here alone.
                QString &own = *h;
                own.prepend(u'a');
            },
            QStringLiteral("ataxi") },
        { "emplace", [](auto &h) { h.emplace(3, u'z'); }, QStringLiteral("zzz") },
        { "= T", [](auto &h) { h = QStringLiteral("tram"); }, QStringLiteral("tram") },
        { "= optional", [](auto &h) { h = std::optional<QString>(QStringLiteral("ferry")); },
            QStringLiteral("ferry") },
        { "= empty optional", [](auto &h) { h = std::optional<QString>(); }, std::nullopt },
        { "= nullopt", [](auto &h) { h = std::nullopt; }, std::nullopt },
        { "reset", [](auto &h) { h.reset(); }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Being const, kept can be dereferenced below without getting a new block, so a change
        // there could come just from the write under test.
        const SharedOptional<QString> kept = original;
        SharedOptional<QString> written = kept;
        c.write(written);
        EXPECT_EQ(std::optional<QString>(written), c.after);
        EXPECT_EQ(*kept, original);
        // Three of the cases leave the holder empty, and then there is no value whose address
        // could be compared.
        if (written) {
            EXPECT_NE(sharedValueAddress(written), sharedValueAddress(kept));
        }
    }
}

TEST(SharedOptional, AHolderAloneWritesInPlace)
{
    SharedOptional<QString> alone = QStringLiteral("rent");
    // The same address after two edits and an assignment shows that the block was reused, not
    // replaced.
    const QString *before = sharedValueAddress(alone);
    alone->append(u's');
    *alone += u'!';
    alone = QStringLiteral("fee");
    EXPECT_EQ(sharedValueAddress(alone), before);
    EXPECT_EQ(*alone, QStringLiteral("fee"));

    // A copy dropped again leaves the holder alone: the next write does not copy.
    {
        // Sharing ends with this scope, which brings the block back to a single owner.
        const SharedOptional<QString> copy = alone;
    }
    alone->append(u's');
    EXPECT_EQ(sharedValueAddress(alone), before);
    EXPECT_THROW(SharedOptional<QString>().value(), std::bad_optional_access);
    EXPECT_EQ(SharedOptional<QString>().value_or(QStringLiteral("none")), QStringLiteral("none"));
}

TEST(SharedOptional, AMovedFromHolderHoldsNothingAndTheMovedToTheSameBlock)
{
    SharedOptional<QString> from = QStringLiteral("salary");
    const SharedOptional<QString> other = from;
    // Taken before the move, as from has no value to point at afterwards. other keeps the block
    // alive throughout, so no new block can turn up at the same address.
    const QString *block = sharedValueAddress(from);

    SharedOptional<QString> to = std::move(from);
    EXPECT_FALSE(from.has_value()); // NOLINT(bugprone-use-after-move): the state moved from
    EXPECT_EQ(sharedValueAddress(to), block);

    SharedOptional<QString> assigned = QStringLiteral("bonus");
    // assigned held a block of its own with "bonus"; the move swaps in the salary block without
    // copying the text.
    assigned = std::move(to);
    EXPECT_FALSE(to.has_value()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(sharedValueAddress(assigned), block);
    // The other copy still shares it, so a write copies it first.
    assigned->append(u'!');
    EXPECT_EQ(*other, QStringLiteral("salary"));
    // A moved-from holder takes a new value as any empty one.
    from = QStringLiteral("gift");
    EXPECT_EQ(*from, QStringLiteral("gift"));
}

TEST(SharedOptional, IsOnePointerAndMovesAsItsBytesInAList)
{
    static_assert(sizeof(SharedOptional<QString>) == sizeof(void *));
    // This trait lets QList move elements by copying their bytes, without running constructors or
    // destructors for them.
    static_assert(QTypeInfo<SharedOptional<QString>>::isRelocatable);
    // A list that grows moves its holders as bytes: each keeps its value and its sharing.
    const SharedOptional<QString> shared = QStringLiteral("shared");
    QList<SharedOptional<QString>> list;
    // Odd positions share one block and even ones own theirs, so a move that upset the sharing or
    // a value would show in the loop below.
    for (int i = 0; i < 1000; ++i)
        list.append(i % 2 ? shared : SharedOptional<QString>(QString::number(i)));
    for (int i = 0; i < 1000; ++i) {
        if (i % 2)
            EXPECT_EQ(sharedValueAddress(std::as_const(list)[i]), sharedValueAddress(shared));
        else
            EXPECT_EQ(*std::as_const(list)[i], QString::number(i));
    }
}

TEST(SharedOptional, CopiesMadeWrittenAndDroppedOnTwoThreadsFreeEveryBlockOnce)
{
    {
        const SharedOptional<CountedValue> shared { CountedValue(7) };
        std::atomic<int> wrongReads { 0 };
        const auto work = [&](int thread) {
            // Each thread has its own vector, so the threads meet just at the shared holder and
            // the count of its block.
            std::vector<SharedOptional<CountedValue>> copies;
            for (int round = 0; round < 20000; ++round) {
                copies.push_back(shared);
                if (std::as_const(copies.back())->number != 7)
                    ++wrongReads;
                // Rounds 0, 3, 6 and so on write 1 or 2. If such a write hit the common block, the
                // reads that expect 7 would count it as wrong.
                if (round % 3 == 0)
                    copies.back()->number = thread; // its own block from here
                // At 65 copies the oldest 32 are dropped and 33 remain, so blocks are released
                // while the other thread is still copying.
                if (copies.size() > 64)
                    copies.erase(copies.begin(), copies.begin() + 32);
                if (std::as_const(shared)->number != 7)
                    ++wrongReads;
            }
        };
        std::thread a(work, 1);
        std::thread b(work, 2);
        a.join();
        b.join();
        EXPECT_EQ(wrongReads.load(), 0);
        EXPECT_EQ(shared->number, 7);
        // Both vectors ended with their threads, so the value held by shared is the one left; it
        // goes with the scope, which brings the count to 0.
        EXPECT_EQ(CountedValue::alive.load(), 1);
    }
    EXPECT_EQ(CountedValue::alive.load(), 0);
}
