// What the core reads of who is signed in comes from the session it is given, whoever the
// application itself has signed in: the editor's and the deletion's facts, the home lists'
// context and the home budget card's switch over a session of their own.

#include "base/bill/bill_actions.h"
#include "base/bill/bill_editor_model.h"
#include "base/book/user_session.h"
#include "base/budget/home_budget_entry.h"
#include "base/home/home_page_data_loader.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <optional>

TEST(SessionReaders, TheCoreReadsTheUserAndBookOfTheSessionItIsGiven)
{
    TempSettings settings; // nobody is signed in to the application
    const Book trip(12, QStringLiteral("u7"), QStringLiteral("Trip"));
    User ann;
    ann.id = QStringLiteral("u7");
    ann.name = QStringLiteral("Ann");
    struct Case
    {
        const char *name;
        std::optional<User> user;
    };
    const Case cases[] = { { "signed in", ann }, { "signed out", std::nullopt } };
    for (const Case &c : cases) {
        const FixedUserSession session(c.user, trip);
        const QString id = c.user ? c.user->id : QString();

        const BillEditorEnv editor = BillEditorEnv::of(session);
        EXPECT_EQ(editor.signedIn, c.user.has_value()) << c.name;
        EXPECT_EQ(editor.userId, id) << c.name;
        EXPECT_EQ(editor.currentBook.bookId, 12) << c.name;
        EXPECT_EQ(BillDeleteEnv::of(session).signedInUserId, id) << c.name;

        const HomeLoadContext context = HomeLoadContext::of(session);
        EXPECT_EQ(context.userId, id) << c.name;
        EXPECT_EQ(context.book.bookId, 12) << c.name;
        EXPECT_EQ(context.userName, c.user ? c.user->name : QString()) << c.name;

        // The card is on by default for a signed-in user and off for nobody.
        EXPECT_EQ(enableBudgetEntry(session, 12), c.user.has_value()) << c.name;
    }
}
