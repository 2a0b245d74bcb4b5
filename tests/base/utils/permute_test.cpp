/*
 * Checks a routine that reorders a list in place against a plain version that builds a new list.
 * An order is read as "slot i receives the element that stood at order[i]". In both tests the
 * expected list is built before the call, so it does not depend on what the call does to its
 * arguments.
 */
#include "base/utils/permute.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <random>

namespace {

// With v0 to v3 and the order 1, 2, 3, 0 this gives v1, v2, v3, v0.
QList<QString> placedNaively(const QList<QString> &items, const std::vector<qsizetype> &order)
{
    QList<QString> out;
    for (qsizetype from : order)
        out.append(items[from]);
    return out;
}

} // namespace

TEST(PermuteInPlace, PlacesEveryElementWhereTheOrderSays)
{
    const std::vector<std::vector<qsizetype>> orders {
        {}, { 0 }, { 0, 1, 2, 3 }, { 3, 2, 1, 0 }, { 1, 2, 3, 0 }, // one long cycle
        { 1, 0, 3, 2 }, // two swaps
        { 0, 2, 1, 4, 5, 3 }, // a fixed point, a swap and a three-cycle
    };
    for (const auto &order : orders) {
        QList<QString> items;
        for (qsizetype i = 0; i < qsizetype(order.size()); ++i)
            items.append(QStringLiteral("v%1").arg(i));
        const QList<QString> expected = placedNaively(items, order);
        auto work = order;
        permuteInPlace(items, work);
        EXPECT_EQ(items, expected) << "order of " << order.size();
    }
}

TEST(PermuteInPlace, RandomPermutationsOfSharedListsLeaveTheOriginalAlone)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        // The added 1 keeps n between 1 and 300; the empty order is covered by the table above.
        const qsizetype n = 1 + qsizetype(random() % 300);
        std::vector<qsizetype> order(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            order[size_t(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        QList<QString> original;
        for (qsizetype i = 0; i < n; ++i)
            original.append(QString::number(i));
        const QList<QString> copyOfOriginal = original;
        QList<QString> items = original; // shares data until the permutation writes
        const QList<QString> expected = placedNaively(original, order);
        permuteInPlace(items, order);
        EXPECT_EQ(items, expected);
        EXPECT_EQ(original, copyOfOriginal);
    }
}
