// The card editor's rules: the number format as the field applies it while typing, the field
// checks, the card sent and stored, "card.submit", and card numbers kept out of the log.

#include "base/cards/submit_card_presenter.h"

#include "base/book/user_session.h"
#include "base/cards/card_number_format.h"
#include "base/database/card_dao.h"
#include "base/eventbus/event_names.h"
#include "base/records/user.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_card_service.h"
#include "support/qt_printers.h"
#include "support/spin_until.h"
#include "support/texts_language_scope.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace submit_card_presenter_test {
namespace {

const QString kUser = QStringLiteral("u1");

// Every message of the log while it lives.
class LogCapture
{
public:
    // The handler is a plain function pointer, so the lambda can capture nothing and finds the
    // object through current_. That is set before the handler is installed, since a message may
    // come at once.
    LogCapture()
    {
        current_ = this;
        previous_
            = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                         const QString &message) { current_->lines_ << message; });
    }
    // The former handler goes back before current_ is cleared; in the other order a message in
    // between would go through a null pointer.
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    // Joins the messages with line breaks, so a text searched for cannot match across the end of
    // one message and the start of the next.
    QString all() const { return lines_.join(u'\n'); }

private:
    // One capture may live at a time: the destructor of a nested one would clear this pointer and
    // put back the outer one's handler, which still needs it.
    static inline LogCapture *current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    QStringList lines_;
};

// Runs the presenter on the test database with the fake service, signed in as one user. The API
// and the session are given the same id, under which the tests read the stored cards back.
class SubmitCardPresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(kUser, QStringLiteral("token-1"));
        User user;
        user.id = kUser;
        session_.setUser(user);
    }
    void TearDown() override
    {
        // Requests still under way end here, while the members they may use exist and the user is
        // signed in.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
    }

    // Saves `form` with a new presenter (or one editing `initCard`) and waits for the answer.
    std::optional<bool> saveAndWait(const CardForm &form, std::optional<Card> initCard = {})
    {
        // The presenter is local, so it has to stay alive until the answer has come; that is why
        // the wait happens inside this helper.
        SubmitCardPresenter presenter(dbp(), session_, std::move(initCard));
        std::optional<bool> finished;
        presenter.onSubmitFinished = [&finished](bool ok) { finished = ok; };
        // save returns the field errors, so none means that the form passed the checks; the
        // outcome of the request comes later through onSubmitFinished.
        EXPECT_FALSE(presenter.save(form).any());
        EXPECT_TRUE(presenter.saving.get());
        EXPECT_FALSE(presenter.save(form).any()) << "a second press while saving";
        // If no answer comes in time, finished stays empty, and a caller that compares it with
        // true or false fails as well.
        EXPECT_TRUE(spinUntil([&finished] { return finished.has_value(); }));
        // After a success saving remains true, so the form cannot be sent again while it closes;
        // after a refusal it is false.
        EXPECT_EQ(presenter.saving.get(), finished == true)
            << "kept once saved, cleared to try again";
        return finished;
    }

    // Declared before service_, which is built on api_.service: members are initialised in the
    // order of their declaration.
    FakeApi api_;
    FakeCardService service_ { api_.service };
    FixedUserSession session_;
};

} // namespace

TEST(CardNumberFormat, GroupsDigitsInFoursAndKeepsTheCursorBehindItsDigit)
{
    // before is the field's text ahead of the keystroke, after the raw text behind it, and cursor
    // a place in after. text and newCursor are what the field should then show.
    struct Case
    {
        const char *before;
        const char *after;
        int cursor;
        const char *text;
        int newCursor;
    };
    // The new cursor follows from the digits left of the old one. In "1234 95678" with cursor 6
    // there are five, and in "1234 9567 8" the fifth digit ends at 6. A removed blank leaves the
    // digits as they were, so the digit before it goes instead: "12345678" with cursor 4 loses the
    // 4, and three digits remain to the left.
    const Case cases[] = {
        { "", "6222020012345", 13, "6222 0200 1234 5", 16 }, // 13 digits: three fours and one
        { "1234", "12345", 5, "1234 5", 6 }, // typed at the end
        { "1234 5678", "1234 95678", 6, "1234 9567 8", 6 }, // typed in a group
        { "1234 5678", "12934 5678", 3, "1293 4567 8", 3 },
        { "1234 5678", "1234 678", 5, "1234 678", 4 }, // a digit deleted behind the blank
        { "1234 5678", "12345678", 4, "1235 678", 3 }, // backspace on the blank takes the digit
        { "", "ab12-34 5x6", 11, "1234 56", 7 }, // only digits stay
        { "", "123456789012345678901234", 24, "1234 5678 9012 3456 7890 1234", 29 },
        { "", "1234567890123456789012345678", 28, "1234 5678 9012 3456 7890 1234 56", 32 },
        // A full field refuses another digit and keeps the cursor.
        { "1234 5678 9012 3456 7890 1234 56", "12394 5678 9012 3456 7890 1234 56", 4,
            "1234 5678 9012 3456 7890 1234 56", 3 },
    };
    for (const Case &c : cases) {
        const CardNumberEdit edit = CardNumberFormat::edit(
            QString::fromUtf8(c.before), QString::fromUtf8(c.after), c.cursor);
        EXPECT_EQ(edit.text, QString::fromUtf8(c.text)) << c.after;
        EXPECT_EQ(edit.cursor, c.newCursor) << c.after;
        // The longest text here has 26 digits and six blanks, 32 characters; the pasted 28 digits
        // are cut to that.
        EXPECT_LE(edit.text.size(), CardNumberFormat::kMaxChars);
    }
}

TEST(SubmitCardRules, SwitchingToOtherKeepsTheTextAndBackKeepsTheDigitsGrouped)
{
    // Type 4 takes out the blanks, inside the number as well as around it, and leaves letters and
    // dashes.
    EXPECT_EQ(SubmitCardPresenter::refreshCardNo(QStringLiteral(" 6222 0200 12 "), 4),
        QStringLiteral("6222020012"));
    EXPECT_EQ(SubmitCardPresenter::refreshCardNo(QStringLiteral("AB-12 34"), 4),
        QStringLiteral("AB-1234"));
    // The types 0 and 3 drop whatever is not a digit and group the rest, so "AB-1234 56" becomes
    // 123456 and then "1234 56".
    EXPECT_EQ(SubmitCardPresenter::refreshCardNo(QStringLiteral("AB-1234 56"), 0),
        QStringLiteral("1234 56"));
    EXPECT_EQ(SubmitCardPresenter::refreshCardNo(QStringLiteral("6222020012"), 3),
        QStringLiteral("6222 0200 12"));
}

TEST(SubmitCardRules, ChecksEachFieldOnItsTrimmedText)
{
    // The expected errors below are English texts, so the language has to be set before check is
    // called and held to the end of the test.
    const TextsLanguageScope english(TextsLanguageScope::english());
    const QString grouped24 = CardNumberFormat::group(QString(24, u'1'));
    const QString grouped25 = CardNumberFormat::group(QString(25, u'1'));
    // The limit of 30 counts the blanks of the grouped text: 24 digits have five blanks and make
    // 29, while 25 digits have six and make 31. No grouped number has exactly 30 characters.
    ASSERT_EQ(grouped24.size(), 29);
    ASSERT_EQ(grouped25.size(), 31);
    struct Case
    {
        CardForm form;
        CardFormErrors errors;
    };
    // Name and number are required, and blanks alone count as empty; holder and remark may be
    // blank. The last two cases stand on both sides of the limits: 65, 33 and 129 characters are
    // refused, 64, 32 and 128 pass.
    const Case cases[] = {
        { { 0, "Bank", grouped24, "", "" }, {} },
        { { 0, "   ", "", "  ", "  " },
            { "Name cannot be empty", "Card No. cannot be empty", std::nullopt, std::nullopt } },
        { { 0, "Bank", grouped25, "", "" },
            { std::nullopt, "Card No. cannot exceed 30 characters", std::nullopt, std::nullopt } },
        { { 4, "Bank", QString(31, u'x'), "", "" },
            { std::nullopt, "Card No. cannot exceed 30 characters", std::nullopt, std::nullopt } },
        { { 0, QString(65, u'n'), "1", QString(33, u'h'), QString(129, u'r') },
            { "Name cannot exceed 64 characters", std::nullopt,
                "Holder's name cannot exceed 32 characters",
                "Remark cannot exceed 128 characters" } },
        { { 0, QString(64, u'n'), "1", QString(32, u'h'), QString(128, u'r') }, {} },
    };
    for (const Case &c : cases) {
        const CardFormErrors errors = SubmitCardPresenter::check(c.form);
        EXPECT_EQ(errors.name, c.errors.name) << c.form.name.toStdString();
        EXPECT_EQ(errors.cardNo, c.errors.cardNo) << c.form.cardNo.toStdString();
        EXPECT_EQ(errors.holder, c.errors.holder);
        EXPECT_EQ(errors.remark, c.errors.remark);
    }
}

TEST_F(SubmitCardPresenterTest, ANewCardGoesWithIdMinusOneAndItsNumberWithoutBlanks)
{
    // The recorder and the log capture start before the first save and stay to the end, so the
    // checks at the bottom cover the new card, the edit and the refused save.
    EventRecorder events({ kEventCardSubmit });
    LogCapture log;
    const CardForm form { 1, QStringLiteral(" Bank A "), QStringLiteral(" 6222 0200 1234 5 "),
        QStringLiteral("  "), QStringLiteral(" salary ") };
    // An ASSERT, because the next lines dereference the last request, which exists only if the
    // save got through.
    ASSERT_EQ(saveAndWait(form), true);

    const FakeService::Request sent = *api_.service.lastRequest(QStringLiteral("usercard/submit"));
    EXPECT_EQ(sent.field("uid"), kUser);
    // Compared as one string, so the order of the keys counts, as do the null createtime and the
    // blank holder sent as an empty owner.
    EXPECT_EQ(sent.field("v"),
        QStringLiteral(
            R"({"id":-1,"userid":"u1","type":1,"cardno":"6222020012345","bank":"Bank A",)"
            R"("owner":"","remark":"salary","createtime":null,"sort":0})"));
    const QList<Card> stored = CardDao(dbp()).listOfUser(kUser);
    ASSERT_EQ(stored.size(), 1);
    // The card went out with id -1; the row holds the id from the answer, so later edits can name
    // the card.
    EXPECT_EQ(stored.first().id, 300) << "the server's copy";
    EXPECT_EQ(stored.first().cardno, QStringLiteral("6222020012345"));
    EXPECT_EQ(events.count(kEventCardSubmit), 1);

    // Editing sends the card's id; a refused save leaves the form to try again.
    Card edited = stored.first();
    // The presenter is given the stored card here, and its id has to travel with the changed form
    // instead of -1.
    ASSERT_EQ(saveAndWait({ 1, "Bank B", "6222 0200 1234 5", "", "" }, edited), true);
    EXPECT_EQ(Card::fromJson(FakeService::Json::parse(
                                 api_.service.lastRequest(QStringLiteral("usercard/submit"))
                                     ->field("v")
                                     .toStdString()))
                  ->id,
        300);
    EXPECT_EQ(CardDao(dbp()).listOfUser(kUser).first().bank, QStringLiteral("Bank B"));
    // Set after the two successful saves, so that only the next submit is refused.
    service_.failWith(QStringLiteral("usercard/submit"), 500, QStringLiteral("Busy"));
    EXPECT_EQ(saveAndWait({ 0, "Bank C", "9999 8888 7777", "", "" }), false);
    // One event for the new card and one for the edit; the refused save adds none.
    EXPECT_EQ(events.count(kEventCardSubmit), 2);

    EXPECT_FALSE(log.all().contains(QStringLiteral("6222020012345")));
    // The start of the refused card's number without blanks, so the failing path is checked for
    // the log as well.
    EXPECT_FALSE(log.all().contains(QStringLiteral("99998888")));
}

TEST_F(SubmitCardPresenterTest, AnAnswerWithoutACardClosesTheEditorButTellsNobody)
{
    EventRecorder events({ kEventCardSubmit });
    api_.service.onData(QStringLiteral("usercard/submit"), FakeService::Json());
    // A successful answer is enough for the editor to finish with true, even if it brings no card;
    // without one there is nothing to store or announce.
    EXPECT_EQ(saveAndWait({ 0, "Bank", "1234", "", "" }), true);
    EXPECT_EQ(events.count(kEventCardSubmit), 0);
    EXPECT_TRUE(CardDao(dbp()).listOfUser(kUser).isEmpty());
}

// The editor holds changes once the form would send another card than it opened with: blanks
// around a text or between the number's digits are none.
TEST_F(SubmitCardPresenterTest, ChangesAreWhatWouldSendAnotherCard)
{
    const Card stored(9, kUser, 0, QStringLiteral("6222020200112233"), QStringLiteral("Bank"),
        QStringLiteral("Li"), QString());
    // The same card as stored, but with its number grouped as the editor shows it; this difference
    // must not count as a change.
    const CardForm opened { 0, QStringLiteral("Bank"), QStringLiteral("6222 0202 0011 2233"),
        QStringLiteral("Li"), QString() };
    const struct
    {
        const char *name;
        CardForm form;
        bool changed;
    } cases[] = {
        { "as opened", opened, false },
        { "blanks", { 0, " Bank ", "62220202 00112233", "Li ", " " }, false },
        { "the type", { 1, "Bank", "6222020200112233", "Li", "" }, true },
        { "the bank", { 0, "River Bank", "6222020200112233", "Li", "" }, true },
        { "the number", { 0, "Bank", "6222020200112234", "Li", "" }, true },
        { "a remark", { 0, "Bank", "6222020200112233", "Li", "salary" }, true },
    };
    SubmitCardPresenter presenter(dbp(), session_, stored);
    // Has to come before hasChanges, which measures a form against the one given here.
    presenter.setOpenedForm(opened);
    for (const auto &c : cases)
        EXPECT_EQ(presenter.hasChanges(c.form), c.changed) << c.name;

    // No opened form is set for a new card, so it is compared with an empty one, and a single
    // digit in the number is already a change.
    SubmitCardPresenter added(dbp(), session_, std::nullopt);
    EXPECT_FALSE(added.hasChanges({})) << "a new card untouched";
    EXPECT_TRUE(added.hasChanges({ 0, QString(), QStringLiteral("1"), QString(), QString() }));
}

} // namespace submit_card_presenter_test
