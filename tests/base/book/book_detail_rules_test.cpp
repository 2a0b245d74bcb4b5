// Who may do what on a book's settings page: the owner, a member of a shared book and the owner
// of the default book, as one table of rows, toasts and member buttons.

#include "base/book/book_detail_rules.h"

#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace book_detail_rules_test {
namespace {

using namespace book_detail_rules;

TEST(BookDetailRules, OwnerMemberAndDefaultBook)
{
    const TextsLanguageScope english(QLocale(QLocale::English));
    const Book shared(7, QStringLiteral("owner"), QStringLiteral("Trip"));
    const Book defaultBook(-1, QStringLiteral("owner"), QStringLiteral("Daily"));
    struct Case
    {
        const char *who;
        const Book &book;
        QString userId;
        bool switchRow;
        // The toast of each row, "" when it opens: Edit, Categories, Hide, Migrate, Clear,
        // Delete, Invite.
        std::vector<QString> toasts;
        // The button on the rows of the owner, of "m1" and of "m2".
        std::vector<MemberAction> buttons;
    };
    const QString editOther = "Cannot modify other people's account books for now";
    const std::vector<Case> cases {
        { "owner", shared, "owner", true, { "", "", "", "", "", "", "" },
            { MemberAction::None, MemberAction::Remove, MemberAction::Remove } },
        { "member", shared, "m1", false,
            { editOther, "", editOther, "Only the owner of the book can migrate",
                "Only the owner of the book can clear bills", "Cannot delete books owned by others",
                "Only the creator of the account book can invite members" },
            { MemberAction::None, MemberAction::Quit, MemberAction::None } },
        { "owner of the default book", defaultBook, "owner", true,
            { "", "", "Cannot hide the default book", "", "", "Cannot delete the default book",
                "The initial account book is owned privately and does not support sharing for "
                "now" },
            { MemberAction::None, MemberAction::Remove, MemberAction::Remove } },
        { "nobody signed in", shared, "", false,
            { editOther, "", editOther, "Only the owner of the book can migrate",
                "Only the owner of the book can clear bills", "Cannot delete books owned by others",
                "Only the creator of the account book can invite members" },
            { MemberAction::None, MemberAction::None, MemberAction::None } },
    };
    const Row rows[] = { Row::Edit, Row::Categories, Row::Hide, Row::Migrate, Row::Clear,
        Row::Delete, Row::Invite };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who);
        EXPECT_EQ(showsHideRow(c.book, c.userId), c.switchRow);
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(refusal(rows[i], c.book, c.userId), c.toasts[i]);
        }
        const QString members[] = { "owner", "m1", "m2" };
        for (size_t i = 0; i < std::size(members); ++i) {
            SCOPED_TRACE(members[i].toStdString());
            EXPECT_EQ(memberAction(c.book, members[i], c.userId), c.buttons[i]);
        }
    }
}

} // namespace
} // namespace book_detail_rules_test
