/*
 * Drives an ExportPresenter through whole exports of stored bills, with a callback in place of the
 * file dialog and a recorder for the toasts. An export is still running when startExport returns,
 * so the tests pump events with waitUntil until a toast appears or busy drops, then read the
 * outcome from the presenter and the disk. Test and presenter share one session, which lets a case
 * change the user in the middle of an export. The remaining tests check suggested file names, the
 * tap rules of the type choice and the labels.
 */
#include "base/exporting/export_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_list_fixture.h"

#include "support/recording_toasts.h"
#include "support/texts_language_scope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

using namespace billtest;

namespace {

// Runs the event loop on the calling thread, since a plain sleep would keep queued events from
// being delivered. It gives up after ten seconds, and the last call of until decides the result,
// so a condition met in the final round still counts.
bool waitUntil(const std::function<bool()> &until)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !until())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return until();
}

User user(const char *id)
{
    User u;
    u.id = QString::fromUtf8(id);
    u.name = QStringLiteral("Me");
    return u;
}

} // namespace

class ExportPresenterTest : public BillListTest
{
protected:
    ExportPresenterTest()
        : session_(user("u1"), Book(-1, kUser))
    { }

    // Toasts and labels are compared as English text, so the language is fixed before the other
    // members are built and released after them.
    TextsLanguageScope english_ { TextsLanguageScope::english() };
    FixedUserSession session_;
    RecordingToasts toasts_;
};

TEST_F(ExportPresenterTest, FailureTableToasts)
{
    store({ in(bill(1, kMarchStart), -1), in(bill(2, kMarchStart + 60), -1) });
    const QString target = dir_.filePath(QStringLiteral("out.csv"));
    struct Case
    {
        const char *name;
        QList<Book> books;
        DateFilter date;
        // What the file dialog returns; nullopt is a cancelled dialog.
        std::optional<QString> path;
        QString toast;
        bool result; // the result row shows
        qint64 count;
        // Who signs in while the file dialog is open: "" signs out; none: nobody changes.
        std::optional<QString> meanwhile = std::nullopt;
    } cases[] = {
        { "no book", {}, DateFilter(), target, QStringLiteral("Please select which book to export"),
            false, 0 },
        { "no bill", { Book(-1, kUser) }, DateFilter::create(2020, 1), target,
            QStringLiteral("No data"), false, 0 },
        { "dialog cancelled", { Book(-1, kUser) }, DateFilter(), std::nullopt,
            QStringLiteral("Export Failed!"), false, 0 },
        { "written", { Book(-1, kUser) }, DateFilter(), target, QStringLiteral("Export Completed!"),
            true, 2 },
        { "writing failed", { Book(-1, kUser) }, DateFilter(),
            dir_.filePath(QStringLiteral("missing/out.csv")), QStringLiteral("Export Failed!"),
            true, 2 },
        { "signed out while choosing the file", { Book(-1, kUser) }, DateFilter(), target,
            QStringLiteral("Export Failed!"), false, 0, QString() },
        { "another user signed in while choosing the file", { Book(-1, kUser) }, DateFilter(),
            target, QStringLiteral("Export Failed!"), false, 0, QStringLiteral("u2") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        toasts_.clear();
        // An earlier case may have written the same target, which would trip the check below that
        // nothing was written for another user.
        QFile::remove(target);
        // The sign-out and user-change cases leave the shared session altered, so each case starts
        // again as u1.
        session_.setUser(user("u1"));
        ExportPresenter presenter(dbp(), session_);
        presenter.setBooks(c.books);
        presenter.setDate(c.date);
        int asked = 0;
        presenter.startExport([&](const QString &suggested) {
            ++asked;
            EXPECT_TRUE(suggested.startsWith(QStringLiteral("Nelvox_")));
            if (c.meanwhile) {
                // An empty string becomes nullopt, a signed-out session; "u2" becomes a session of
                // that user. The temporary bytes behind constData live until the statement ends,
                // and user() has copied them into a QString by then.
                session_.setUser(c.meanwhile->isEmpty()
                        ? std::nullopt
                        : std::optional<User>(user(c.meanwhile->toUtf8().constData())));
            }
            return c.path;
        });
        // Called before any events are pumped, so the first export is still busy. Without books
        // the export goes no further than its toast, and a second call could add another to the
        // single one expected below.
        if (!c.books.isEmpty())
            presenter.startExport([&](const QString &) { // ignored while busy
                ADD_FAILURE() << "a second export started";
                return c.path;
            });
        ASSERT_TRUE(waitUntil([&] { return !toasts_.messages().isEmpty(); }));
        EXPECT_EQ(toasts_.messages(), QStringList { c.toast });
        // Read as soon as the toast is seen, so busy has to drop in the same round of events and
        // not in a later one.
        EXPECT_FALSE(presenter.busy.get());
        // A failed write still leaves a path and a count: the case with the missing folder expects
        // the result row and 2 bills. A cancelled dialog or a changed user leaves no path.
        EXPECT_EQ(presenter.lastFilePath.get().has_value(), c.result);
        if (c.result) {
            EXPECT_EQ(presenter.lastCount.get(), c.count);
        }
        if (c.meanwhile) {
            EXPECT_FALSE(QFile::exists(target)) << "nothing of u1's is written for another";
        }
    }
}

TEST_F(ExportPresenterTest, WritesTheChosenBillsAndForgetsTheResultOnAnyChange)
{
    store({ in(bill(1, kMarchStart), -1), in(bill(2, kMarchStart + 60, Bill::kTypeIncome), -1) });
    const QString target = dir_.filePath(QStringLiteral("x.csv"));
    // No setBooks here: the presenter starts with the session's current book, where both bills are
    // stored.
    ExportPresenter presenter(dbp(), session_);
    presenter.setTypes(QList<int> { Bill::kTypeIncome });
    presenter.startExport([&](const QString &) { return std::optional<QString>(target); });
    // Relies on busy being set by the time startExport returns; otherwise the wait would end at
    // once, before anything is written.
    ASSERT_TRUE(waitUntil([&] { return !presenter.busy.get(); }));
    EXPECT_EQ(presenter.lastCount.get(), 1);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "ID,"));
    // Line breaks stand between rows and not after the last one, so a single one means the header
    // and one bill.
    EXPECT_EQ(bytes.count("\r\n"), 1);
    EXPECT_TRUE(bytes.contains("\r\nnx2,")) << bytes.constData();
    EXPECT_EQ(*presenter.lastFilePath.get(), target);
    // The stored result belongs to the settings it was made with, so a new sort order drops it.
    presenter.flipSort();
    EXPECT_FALSE(presenter.lastFilePath.get().has_value());
}

TEST(ExportFileName, SuggestedName)
{
    // Single digits make the zero padding visible: 9:07:02 becomes 090702. One book gives its name
    // without the forbidden characters, several give only their number, as in books2.
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 7, 2));
    EXPECT_EQ(ExportPresenter::suggestedFileName({ QStringLiteral("a/b:c") }, now),
        QStringLiteral("Nelvox_abc_2024-03-05_090702.csv"));
    EXPECT_EQ(ExportPresenter::suggestedFileName({ QStringLiteral("x"), QStringLiteral("y") }, now),
        QStringLiteral("Nelvox_books2_2024-03-05_090702.csv"));
    // Nine characters are dropped, not replaced, so the letters close up.
    EXPECT_EQ(ExportPresenter::filterFileName(QStringLiteral("\\a/b:c*d?e\"f<g>h|i")),
        QStringLiteral("abcdefghi"));
}

TEST(ExportBillTypeSheet, TapRules)
{
    struct Case
    {
        const char *name;
        // nullopt means that no choice was made yet, and it stays nullopt until the first tap.
        std::optional<QList<int>> opened;
        QList<int> taps;
        std::optional<QList<int>> expected;
        bool picksAtOnce; // after the last tap
    } cases[] = {
        { "nothing tapped", std::nullopt, {}, std::nullopt, false },
        { "All picks at once", std::nullopt, { -1 }, QList<int> { -1 }, true },
        { "a type drops -1", std::nullopt, { 0 }, QList<int> { 0 }, false },
        { "Expense then Income", std::nullopt, { 0, 1 }, QList<int> { 0, 1 }, false },
        { "a chosen type stays", std::nullopt, { 0, 1, 0 }, QList<int> { 0, 1 }, false },
        { "All afterwards clears them", std::nullopt, { 0, 1, -1 }, QList<int> { -1 }, true },
        { "opened with a set", QList<int> { 5 }, { 20 }, QList<int> { 5, 20 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportBillTypeState state(c.opened);
        // Holds the answer of the last tap only. For 0, 1, -1 the set goes {0}, {0, 1}, {-1}, and
        // just the final tap returns true.
        bool picks = false;
        for (int type : c.taps)
            picks = state.tap(type);
        EXPECT_EQ(state.working(), c.expected);
        EXPECT_EQ(picks, c.picksAtOnce);
    }
    // The order counts as well: 5 comes before 2.
    EXPECT_EQ(ExportBillTypeState::rows(), (QList<int> { -1, 0, 1, 5, 2, 3, 20, 21 }));
}

TEST_F(ExportPresenterTest, Labels)
{
    ExportPresenter presenter(dbp(), session_);
    EXPECT_EQ(presenter.typeLabel(), QStringLiteral("All"));
    presenter.setTypes(QList<int> { 0, 1 });
    EXPECT_EQ(presenter.typeLabel(), QStringLiteral("Expense,Income"));
    EXPECT_EQ(presenter.assetLabel(), QStringLiteral("All"));
    Asset a;
    a.assetId = 1;
    a.name = QStringLiteral("Cash");
    presenter.setAssets({ a });
    EXPECT_EQ(presenter.assetLabel(), QStringLiteral("Cash"));
    // The copy keeps the name and differs only in its id, so the label has to count chosen
    // accounts and not distinct names.
    Asset b = a;
    b.assetId = 2;
    presenter.setAssets({ a, b });
    EXPECT_EQ(presenter.assetLabel(), QStringLiteral("Assets (2)"));
    presenter.setBooks({});
    EXPECT_EQ(presenter.bookLabel(), QStringLiteral("Please select"));
    presenter.setBooks(
        { Book(1, kUser, QStringLiteral("A")), Book(2, kUser, QStringLiteral("B")) });
    // Several books are listed by name, unlike several accounts, which shrink to a number.
    EXPECT_EQ(presenter.bookLabel(), QStringLiteral("A,B"));
    EXPECT_EQ(presenter.dateLabel(), QStringLiteral("All"));
    DateFilter range;
    range.setTimeRangeFilter(
        QDateTime(QDate(2024, 1, 2), QTime(0, 0)), QDateTime(QDate(2024, 2, 3), QTime(23, 59, 59)));
    presenter.setDate(range);
    EXPECT_TRUE(presenter.dateLabel().contains(QStringLiteral(" ~ ")))
        << presenter.dateLabel().toStdString();
}
