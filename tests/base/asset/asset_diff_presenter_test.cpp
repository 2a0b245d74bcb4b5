/*
 * Checks how the gap between an account's new and old balance becomes a proposed adjusting bill:
 * its type, amount text, remark, category, flag bits and guide. The tests build a presenter from
 * two balances, read its getters, act on it, and then often open a second presenter to see what
 * was remembered. The category and the bits pass from one opening to the next through the
 * signed-in user's KV entries, while categories and books are read from a database in a temporary
 * directory. Rows and KV entries therefore have to be written before `open`, which loads the
 * presenter at once.
 */
#include "base/asset/asset_diff_presenter.h"

#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"

#include "support/fake_api.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AssetDiffPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("diff.db")), QString());
        // The remembered category and bits are saved per user, so a user must be signed in before
        // a test touches KV.
        api.signIn();
    }

    // A category of `book` (-1: the local default book); a default one is not editable.
    void category(qint64 id, qint64 book, int type, const QString &name, bool isDefault = false)
    {
        // `type` follows the bill type: 1 for income, 0 for expense. Using the id as `sort` as
        // well gives the categories of one test distinct positions.
        Category c(name, type);
        c.id = id;
        c.bookId = book;
        c.userid = QStringLiteral("u100");
        c.editable = isDefault ? 0 : 1;
        c.sort = id;
        CategoryDao(db.get()).insertOrReplace(c);
    }

    std::unique_ptr<AssetDiffPresenter> open(
        double newValue, double oldValue, bool billFlagOn = true)
    {
        // The new balance comes first here, while the case tables below list the old one first;
        // swapping them would flip the sign of the difference and with it the bill type.
        auto presenter = std::make_unique<AssetDiffPresenter>(
            newValue, oldValue, QStringLiteral("u100"), billFlagOn, db.get());
        // Tests read the presenter straight after `open`, so loading belongs here and KV values
        // saved later reach only a later opening.
        presenter->load();
        return presenter;
    }

    FakeApi api;
    QTemporaryDir dir;
    // Declared after `dir`, so it is destroyed first and the database is closed before its
    // directory is removed.
    std::unique_ptr<Database> db;
};

TEST_F(AssetDiffPresenterTest, TheDifferenceGivesTheTypeAndTheDefaultRemark)
{
    // The type is 1 when the new balance is higher and 0 when it is lower; the text keeps the
    // minus sign. In the last row 0.2 - (-0.1) is 0.30000000000000004 as a double, so the
    // two-decimal text also covers rounding across zero.
    struct Case
    {
        double oldValue, newValue;
        int type;
        const char *difference;
        const char *remark;
    } cases[] = {
        { 800, 1000, 1, "200.00", "Balance adjustment (800.00 ~ 1000.00)" },
        { 1000, 800, 0, "-200.00", "Balance adjustment (1000.00 ~ 800.00)" },
        { -0.1, 0.2, 1, "0.30", "Balance adjustment (-0.10 ~ 0.20)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remark);
        auto presenter = open(c.newValue, c.oldValue);
        EXPECT_EQ(presenter->billType(), c.type);
        EXPECT_EQ(presenter->differenceText(), QString::fromUtf8(c.difference));
        EXPECT_EQ(presenter->defaultRemark(), QString::fromUtf8(c.remark));
    }
}

TEST_F(AssetDiffPresenterTest, TheLastBitsStartEmptyForAnIncomeThatWouldBeOutOfBudgets)
{
    // Bit 2 is the budget bit. Against the old balance of 800, a new one of 1000 is an income and
    // 600 an expense. A remembered 3 on an income thus starts as 0, not as 1: the budget bit drops
    // the other bit with it.
    struct Case
    {
        qint64 last;
        double newValue;
        qint64 start;
    } cases[] = {
        { 3, 1000, 0 }, // income: the budget bit clears all
        { 3, 600, 3 }, // expense keeps both
        { 1, 1000, 1 }, // income without the budget bit keeps it
        { 2, 1000, 0 },
    };
    for (const Case &c : cases) {
        // Gives each row its own label, for example 3 * 10000 + 600 = 30600, as two rows share the
        // same remembered value.
        SCOPED_TRACE(c.last * 10000 + c.newValue);
        KV::saveUserInt(QString::fromLatin1(AssetDiffPresenter::kKeyLastBillFlag), c.last);
        EXPECT_EQ(open(c.newValue, 800)->billFlag(), c.start);
    }
}

TEST_F(AssetDiffPresenterTest, TheCategoryIsTheRememberedOneElseTheDefaultOfItsBook)
{
    // Book 7 is stored and book 99 is not, so category 4 exists but points to a book that cannot
    // be found.
    BookDao(db.get()).insertOrReplace(Book(7, QStringLiteral("u100"), QStringLiteral("Travel")));
    category(1, -1, 1, QStringLiteral("Other income"), true);
    category(2, -1, 1, QStringLiteral("Salary"));
    category(3, 7, 1, QStringLiteral("Refund"));
    category(4, 99, 1, QStringLiteral("Gone book"));
    const QString defaultBook = QStringLiteral("Initial Book");

    // Nothing remembered: the default category of the default book.
    auto presenter = open(1000, 800);
    ASSERT_TRUE(presenter->categoryText());
    EXPECT_EQ(*presenter->categoryText(), defaultBook + QStringLiteral("-Other income"));

    // These rows run in income openings and so go through `lastCategoryKey(1)`. An id is used if
    // both its category and its book are found; otherwise the choice falls back to category 1, the
    // default income category of the default book.
    struct Case
    {
        qint64 remembered;
        const char *text;
    } cases[] = {
        { 3, "Travel-Refund" }, // with its stored book
        { 2, "Initial Book-Salary" }, // of the default book itself
        { 4, "Initial Book-Other income" }, // its book is gone: the default chain
        { 50, "Initial Book-Other income" }, // the category is gone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remembered);
        KV::saveUserInt(AssetDiffPresenter::lastCategoryKey(1), c.remembered);
        EXPECT_EQ(open(1000, 800)->categoryText().value_or(QString()), QString::fromUtf8(c.text));
    }
    // The expense side has no default category: nothing chosen, and "Generate" sends -1.
    auto expense = open(600, 800);
    EXPECT_FALSE(expense->categoryText());
    // An expense opening reads the key for type 0, so the income categories remembered above don't
    // leak into it.
    EXPECT_EQ(expense->generate(QString()).cateid, -1);
}

TEST_F(AssetDiffPresenterTest, GenerateRemembersTheCategoryAndBitsAndSendsARemarkOnlyWhenSet)
{
    BookDao(db.get()).insertOrReplace(Book(7, QStringLiteral("u100"), QStringLiteral("Travel")));
    category(3, 7, 0, QStringLiteral("Fees"));
    // 600 against 800 is an expense, which is why category 3 is stored with type 0 and the
    // remembered id is looked up under `lastCategoryKey(0)`.
    auto presenter = open(600, 800);
    presenter->chooseCategory(*CategoryDao(db.get()).findById(3),
        Book(7, QStringLiteral("u100"), QStringLiteral("Travel")));
    presenter->onBillFlagResult(true, 1);
    EXPECT_EQ(*presenter->billFlagText(), QStringLiteral("Exclude from I&E"));

    // The remark is trimmed before it is sent. `generate` also writes the category and bits to KV;
    // the two reads below it rely on that call.
    const AssetDiffParams params = presenter->generate(QStringLiteral("  fix  "));
    EXPECT_EQ(params.toJson().dump(), R"({"cateid":3,"billflag":1,"remark":"fix"})");
    EXPECT_EQ(KV::getUserInt(AssetDiffPresenter::lastCategoryKey(0), -1), 3);
    EXPECT_EQ(KV::getUserInt(QString::fromLatin1(AssetDiffPresenter::kKeyLastBillFlag), -1), 1);
    // The next opening starts from both.
    auto next = open(700, 800);
    EXPECT_EQ(next->categoryText().value_or(QString()), QStringLiteral("Travel-Fees"));
    EXPECT_EQ(next->billFlag(), 1);

    // A cleared remark: no "remark" key at all.
    EXPECT_EQ(
        next->generate(QStringLiteral("   ")).toJson().dump(), R"({"cateid":3,"billflag":1})");
}

TEST_F(AssetDiffPresenterTest, TheGuideOnceClosedStaysClosedAndTheMarkRowFollowsTheDialog)
{
    // This first presenter stays alive while others are opened. The closed guide is seen by a
    // freshly opened one, which shows that closing it is stored and not just held in the object.
    auto presenter = open(1000, 800);
    EXPECT_TRUE(presenter->guideShown());
    presenter->closeGuide();
    EXPECT_FALSE(open(1000, 800)->guideShown());

    // Switching the bill marks off in their dialog hides the row.
    EXPECT_TRUE(presenter->billFlagShown());
    // The first argument says whether bill marks stay on, the second carries the bits. The row can
    // also be hidden from the start through the constructor's flag, as the last check shows.
    presenter->onBillFlagResult(false, 0);
    EXPECT_FALSE(presenter->billFlagShown());
    EXPECT_FALSE(open(1000, 800, false)->billFlagShown());
}

} // namespace
