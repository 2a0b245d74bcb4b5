// The registration page and the new-password page in a window against the fake service: their
// input checks, a request the service accepts closing the pages of the flow, one it refuses
// keeping the page and what was typed; and the avatar view's rules (a random avatar asks once,
// a tap rolls one on the registration form and opens or closes the buttons elsewhere).

#include "gui/user_info/register_info_page.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/app_config.h"
#include "base/utils/functions.h"
#include "base/utils/random_source.h"
#include "gui/image/image_crop_page.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/kit/circle_image.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/process_button.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/avatar_change_widget.h"
#include "gui/user_info/login_page.h"
#include "gui/user_info/register_verify_page.h"
#include "gui/user_info/set_pwd_page.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/shown_texts.h"
#include "support/widget_screenshot.h"
#include "support/window_click.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace account_form_pages_test {
namespace {

using Json = FakeService::Json;
using Reply = FakeService::Reply;

// Open at the front, so any host may precede the path, but closed at the end.
// "avatar/randv1_12.png" matches; "avatar/randv1_0.png" and "avatar/randv1_07.png" do not, as the
// number has to start with 1 to 9.
const QRegularExpression kRandomAvatar(QStringLiteral("avatar/randv1_[1-9][0-9]*\\.png$"));

// Picks what the test queued instead of opening the platform's dialog.
class PictureOfTest final : public ImageFileDialogs
{
public:
    // The object installs itself for as long as it lives and the destructor takes it out again, so
    // no pointer to a destroyed picker stays behind. A test keeps it as a local for the whole time
    // that a page may ask for a picture.
    PictureOfTest() { ImageFileDialogs::install(this); }
    ~PictureOfTest() override { ImageFileDialogs::install(nullptr); }
    // Handed out on each call until the test sets another path; it is not used up. Without a value
    // the pick yields no picture.
    std::optional<QString> next;
    PickedFiles pickImages(QWidget *) override { return {}; }
    std::optional<QString> saveImagePath(QWidget *, const QString &) override { return {}; }
    std::optional<QString> pickImage(QWidget *) override { return next; }
};

// Opens the account pages in the navigator of the window fixture, with the fake service as their
// host. Tests register the answers they need on api_.service, push the pages in the order of the
// real flow and then read the fields, the toasts and the depth of the navigator.
class AccountFormPagesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // The sign-in page moves a region of a system locale outside China to overseas on
        // opening: overseas already, with the fake service as that region's host.
        ImageHostConfig::updateLocation(true);
        ServerHostConfig::updateSelectHost(api_.service.baseUrl().toString());
    }
    // Requests end first, so that no late answer reaches an account or a page that is being taken
    // down. The random source is given back to the system because tests seed it and it is shared
    // by the whole process.
    void TearDown() override
    {
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
        RandomSource::useSystem();
        KitWindowTest::TearDown();
    }

    // Returns the page in its own type, so a test can create, open and keep it in one line. The
    // short spin lets the page finish opening before it is used.
    template<typename Page> Page *push(Page *page)
    {
        nav->push(page);
        spinFor(20);
        return page;
    }
    // Replaces the whole text at once and sends no key events. Where typing itself matters, as for
    // the length limits or for clearing a message, the tests use QTest::keyClicks instead.
    static void type(AccountFormField *field, const QString &text)
    {
        field->field()->setText(text);
    }
    // Presses until the button is usable again or the page has gone.
    static void pressAndWait(ProcessButton *button, const std::function<void()> &press)
    {
        // An accepted request can close the page and delete the button with it, so the button is
        // watched through a QPointer. The wait ends either way: button gone, or no longer loading.
        QPointer<ProcessButton> guard(button);
        press();
        // A failed assertion leaves only this helper; the calling test goes on and reports what it
        // finds.
        ASSERT_TRUE(spinUntil([guard] { return !guard || !guard->isLoading(); }));
        spinFor(20);
    }

    FakeApi api_;
};

} // namespace

TEST_F(AccountFormPagesTest, TheRegistrationAndPasswordFormsCheckTheirInputBeforeSending)
{
    auto *info = push(new RegisterInfoPage(
        QStringLiteral("lin@x.example"), QStringLiteral("1"), UserSession::app()));
    const S &s = S::current();
    struct Case
    {
        QString nickname;
        QString password;
        QString nicknameError;
        QString passwordError;
    };
    // The texts are judged after trimming. " 12345 " has seven characters but only five that
    // count, so it is too short, and two spaces are no nickname. The last case expects both
    // messages at once: a bad nickname does not stop the check of the password.
    for (const Case &c : { Case { "  ", "secret7", s.nickname_input_hint(), "" },
             Case { "Lin", " 12345 ", "", s.input_password_too_short() },
             Case { "", "", s.nickname_input_hint(), s.input_password_too_short() } }) {
        SCOPED_TRACE(c.nickname.toStdString() + "/" + c.password.toStdString());
        type(info->nicknameField(), c.nickname);
        type(info->passwordField(), c.password);
        info->submitProfile();
        EXPECT_EQ(info->nicknameField()->errorText(), c.nicknameError);
        EXPECT_EQ(info->passwordField()->errorText(), c.passwordError);
        // The button does not start loading, as input that is refused here must not lead to a
        // request.
        EXPECT_FALSE(info->doneButton()->isLoading());
    }
    // Typing stops at 32 characters of nickname and 20 of password.
    type(info->nicknameField(), QString());
    // Typed key by key after the field was emptied: of 33 letters 32 stay, and of the 21 below 20.
    QTest::keyClicks(info->nicknameField()->field(), QString(33, QLatin1Char('n')));
    EXPECT_EQ(info->nicknameField()->text().size(), 32);
    type(info->passwordField(), QString());
    QTest::keyClicks(info->passwordField()->field(), QString(21, QLatin1Char('p')));
    EXPECT_EQ(info->passwordField()->text().size(), 20);

    auto *setPwd = push(new SetPwdPage(
        1, QStringLiteral("lin@x.example"), QStringLiteral("1"), UserSession::app()));
    type(setPwd->passwordField(), QStringLiteral(" 12345 "));
    setPwd->onNext();
    EXPECT_EQ(setPwd->passwordField()->errorText(), s.input_password_too_short());
    EXPECT_FALSE(setPwd->nextButton()->isLoading());
    QTest::keyClicks(setPwd->passwordField()->field(), QStringLiteral("x"));
    EXPECT_EQ(setPwd->passwordField()->errorText(), QString()) << "typing clears the message";
    // Covers the whole test: neither opening the two pages nor any of the refused submits has sent
    // anything.
    EXPECT_TRUE(api_.service.requests().isEmpty());
}

// Runs the same registration against three answers. Each pass stacks sign-in, verification and
// registration page on the home, a depth of 4, and then checks how many of them are left, whether
// the user is signed in and what has been remembered about the account.
TEST_F(AccountFormPagesTest, ARegistrationSignsInAndClosesTheFlowOrKeepsThePageWhenRefused)
{
    struct Case
    {
        const char *what;
        Reply reply;
        bool signedIn;
        int depthAfter; // routes left: 1 the home, 3 the home, sign-in and verification pages
    };
    const Json user = { { "id", "u7" }, { "name", "Lin" } };
    // The first data that a sign-in, and so a registration, fetches before the user is stored.
    api_.service.onData(QStringLiteral("category/listv2"), { { "list", Json::array() } });
    api_.service.onData(QStringLiteral("client/init"), { { "configs", Json::object() } });
    api_.service.onData(QStringLiteral("book/list"), { { "list", Json::array() } });
    // The three ends of the flow: a refusal leaves all four routes, a user with a token closes
    // everything above the home, and a user without a token closes just the registration page,
    // leaving 3.
    for (const Case &c : {
             Case { "refused", Reply::error(1, QStringLiteral("Account exists")), false, 4 },
             Case { "a user and a token", Reply::ok({ { "user", user }, { "token", "t7" } }), true,
                 1 },
             Case { "no token", Reply::ok({ { "user", user } }), false, 3 },
         }) {
        SCOPED_TRACE(c.what);
        // Account, request log, toasts and the two stored values outlive a pass, so they are reset
        // here. Otherwise the count of one request or the "none" expected below could be spoilt by
        // the case before.
        api_.signOut();
        api_.service.clearRequests();
        api_.toasts.clear();
        KV::remove(QStringLiteral("login_account"));
        KV::remove(QStringLiteral("login_platform"));
        api_.service.on(QStringLiteral("account/register"),
            [&c](const FakeService::Request &) { return c.reply; });
        // Made anew for each pass, so that its count starts at zero.
        EventRecorder changes({ kEventAccountChange });
        RandomSource::seed(11);
        push(new LoginPage(UserSession::app()));
        push(new RegisterVerifyPage(0, UserSession::app()));
        auto *info = push(new RegisterInfoPage(
            QStringLiteral("lin@x.example"), QStringLiteral("123456"), UserSession::app()));
        ASSERT_TRUE(info->avatar().has_value()) << "a random avatar is reported at once";
        const QString avatar = *info->avatar();
        EXPECT_TRUE(kRandomAvatar.match(avatar).hasMatch());
        // Typed with outer spaces on purpose: the request must carry the trimmed texts, while a
        // refused page must still show them exactly as typed.
        type(info->nicknameField(), QStringLiteral(" Lin "));
        type(info->passwordField(), QStringLiteral(" secret7 "));
        pressAndWait(info->doneButton(), [info] { info->submitProfile(); });

        ASSERT_EQ(api_.service.requestCount(QStringLiteral("account/register")), 1);
        // The whole form travels as JSON text in the single field "v".
        const Json profile = Json::parse(
            api_.service.lastRequest(QStringLiteral("account/register"))->field("v").toStdString());
        // The password is sent only as the MD5 digest of its trimmed text, and the avatar is the
        // random address that the page had reported before anything was submitted.
        const Json expected = { { "name", "Lin" }, { "gender", "1" },
            { "pwd", md5_encode(QStringLiteral("secret7")).toStdString() }, { "code", "123456" },
            { "account", "lin@x.example" }, { "avatar", avatar.toStdString() } };
        // The dumps must agree to the character, so an additional field, or a gender sent as the
        // number 1 instead of the text "1", fails.
        EXPECT_EQ(profile.dump(), expected.dump());
        // `info` may be used only while its page is still open; after an accepted answer the page
        // has been closed and the pointer may be dangling.
        if (nav->depth() == 4) {
            EXPECT_EQ(nav->top(), info);
            EXPECT_EQ(info->nicknameField()->text(), QStringLiteral(" Lin "));
            EXPECT_EQ(info->passwordField()->text(), QStringLiteral(" secret7 "));
            EXPECT_EQ(api_.toasts.messages(), QStringList { "Account exists" });
        }
        ASSERT_TRUE(spinUntil([&] { return nav->depth() == c.depthAfter; }, 3000)) << nav->depth();
        EXPECT_EQ(AccountManager::accountManager().isLogin(), c.signedIn);
        // The account change is announced once for a real sign-in and not at all otherwise, also
        // when the service accepted but sent no token.
        EXPECT_EQ(changes.events().size(), c.signedIn ? 1u : 0u);
        // Accepted is not the same as signed in. The answer without a token still has the account
        // and its platform remembered, although isLogin() stays false.
        const bool accepted = c.depthAfter < 4;
        EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")).value_or("none"),
            accepted ? QStringLiteral("lin@x.example") : QStringLiteral("none"));
        EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform"), 0), accepted ? 6 : 0);
        // Goes back to the home and runs the deferred deletes, so that the next pass again starts
        // from a depth of 1.
        while (nav->depth() > 1)
            nav->pop();
        flushDeletes();
    }
}

TEST_F(AccountFormPagesTest, ARecoveredPasswordClosesItsPagesAndARefusalKeepsWhatWasTyped)
{
    EventRecorder events({ kEventAccountSetPwdSuccess });
    int answers = 0;
    // The first request is refused and later ones are accepted: the counter is compared with 0
    // before it is raised.
    api_.service.on(QStringLiteral("account/setpwd"), [&answers](const FakeService::Request &) {
        return answers++ == 0 ? Reply::error(1, QStringLiteral("Code expired")) : Reply::ok();
    });
    push(new RegisterVerifyPage(1, UserSession::app(), QStringLiteral("lin@x.example")));
    auto *setPwd = push(new SetPwdPage(
        1, QStringLiteral("lin@x.example"), QStringLiteral("123456"), UserSession::app()));
    type(setPwd->passwordField(), QStringLiteral("  123456 "));
    // Pressed with the mouse: the refused password has the keys back, selected.
    nav->window()->activateWindow();
    // Goes through the window as a real click does, which can move the focus to the button.
    // Calling onNext() directly would leave the focus alone and not show that the field gets it
    // back.
    pressAndWait(setPwd->nextButton(), [setPwd] {
        clickThroughWindow(setPwd->nextButton(), setPwd->nextButton()->rect().center());
    });
    EXPECT_EQ(nav->top(), setPwd);
    EXPECT_EQ(setPwd->passwordField()->text(), QStringLiteral("  123456 "));
    EXPECT_EQ(api_.toasts.messages(), QStringList { "Code expired" });
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(setPwd->passwordField()->field()->hasFocus());
    // The whole text is selected, spaces included, so the next key typed would replace the refused
    // password.
    EXPECT_EQ(setPwd->passwordField()->field()->selectedText(), QStringLiteral("  123456 "));

    // Sent again with the same text; only the answer of the service differs this time.
    pressAndWait(setPwd->nextButton(), [setPwd] { setPwd->onNext(); });
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }, 3000))
        << "the verification page below closes on the announcement";
    const FakeService::Request request
        = *api_.service.lastRequest(QStringLiteral("account/setpwd"));
    EXPECT_EQ(request.field("account"), "lin@x.example");
    EXPECT_EQ(request.field("code"), "123456");
    EXPECT_EQ(request.field("pwd"), md5_encode(QStringLiteral("123456")))
        << "six characters once trimmed pass, and the trimmed text is digested";
    EXPECT_EQ(events.events().size(), 1u);
    // A new password does not sign the user in; the flow just returns to the page below it.
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
}

TEST_F(AccountFormPagesTest, ARandomAvatarAsksOnlyTheFirstTimeWhateverTheAnswer)
{
    RandomSource::seed(5);
    // Both answers to the question are tried, each with a new view. The question appears in both
    // passes, so a view remembers for itself that it has asked and does not pass that on to the
    // next one.
    for (const bool confirmFirst : { true, false }) {
        SCOPED_TRACE(confirmFirst ? "confirmed" : "cancelled");
        const QString initial = QStringLiteral("https://img.example/mine.png");
        QStringList reported;
        auto *page = new QWidget;
        auto *view = new AvatarChangeWidget(
            { .initial = initial,
                .showButtons = true,
                .collapsed = true,
                .confirmRandom = true,
                .onChanged = [&reported](const QString &address) { reported << address; } },
            UserSession::app());
        (new QVBoxLayout(page))->addWidget(view);
        push(page);
        EXPECT_TRUE(reported.isEmpty()) << "an initial address is not reported";

        view->randomAvatar();
        spinFor(20);
        auto *ask = top<NXDialogReact>();
        ASSERT_NE(ask, nullptr);
        (confirmFirst ? ask->confirmButton() : ask->cancelButton())->click();
        ASSERT_TRUE(spinUntil([&] { return nav->top() == page; }));
        spinFor(20);
        // A confirmed roll is reported once and changes the address; a cancelled one does neither.
        EXPECT_EQ(reported.size(), confirmFirst ? 1 : 0);
        EXPECT_EQ(view->address() == initial, !confirmFirst);

        // The second roll goes ahead without a question even if the first was cancelled, because
        // being asked counts and not the answer. The reports then number 2 after a confirmation
        // and 1 after a cancellation.
        view->randomAvatar();
        spinFor(20);
        EXPECT_EQ(nav->top(), page) << "no second question";
        // Asserted and not just expected, since the next line takes the last entry and needs the
        // list to have one.
        ASSERT_EQ(reported.size(), confirmFirst ? 2 : 1);
        EXPECT_EQ(view->address(), reported.last());
        EXPECT_TRUE(kRandomAvatar.match(view->address()).hasMatch());
        nav->pop();
        flushDeletes();
    }
}

TEST_F(AccountFormPagesTest, ATapRollsTheRegistrationAvatarAndOpensOrClosesTheAccountOne)
{
    RandomSource::seed(3);
    // The click goes to the view itself, at the centre of the circle. CircleImage's geometry is in
    // its parent's coordinates, which fits here as long as the circle lies directly in the view.
    const auto tapCircle = [](AvatarChangeWidget *view) {
        auto *circle = view->findChild<CircleImage *>();
        ASSERT_NE(circle, nullptr);
        QTest::mouseClick(view, Qt::LeftButton, {}, circle->geometry().center());
        spinFor(20);
    };

    auto *info = push(new RegisterInfoPage(
        QStringLiteral("lin@x.example"), QStringLiteral("1"), UserSession::app()));
    auto *rolled = info->findChild<AvatarChangeWidget *>();
    ASSERT_NE(rolled, nullptr);
    const QString first = info->avatar().value_or(QString());
    tapCircle(rolled);
    EXPECT_EQ(nav->top(), info) << "no question on the registration form";
    // A page without an avatar would fall back to `first` and fail here too, so this asks for an
    // address that is both there and new. The seed above keeps the outcome the same on every run.
    EXPECT_NE(info->avatar().value_or(first), first);
    // The page has to hold what the view shows, as it is the page's value that goes into the
    // registration.
    EXPECT_EQ(info->avatar().value_or(QString()), rolled->address());

    const QString mine = QStringLiteral("https://img.example/mine.png");
    auto *page = new QWidget;
    auto *view = new AvatarChangeWidget({ .initial = mine,
                                            .showButtons = true,
                                            .collapsed = true,
                                            .confirmRandom = true,
                                            .onChanged = {} },
        UserSession::app());
    (new QVBoxLayout(page))->addWidget(view);
    push(page);
    // Found by its object name, which has to stay as it is for this test.
    auto *chip = view->findChild<QWidget *>(QStringLiteral("randomAvatar"));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(view->badgeShown());
    // isVisibleTo() tells whether the chip is hidden within the view, whatever the state of the
    // window around it.
    EXPECT_FALSE(chip->isVisibleTo(view));
    tapCircle(view);
    EXPECT_FALSE(view->badgeShown());
    EXPECT_TRUE(chip->isVisibleTo(view));
    // Each tap swaps the two: the badge stands for the closed state and the chip for the open one,
    // so after a second tap the view is as it began.
    tapCircle(view);
    EXPECT_TRUE(view->badgeShown());
    EXPECT_FALSE(chip->isVisibleTo(view));
    // Opening and closing must not roll an avatar or ask anything: the address and the top page
    // are unchanged.
    EXPECT_EQ(view->address(), mine);
    EXPECT_EQ(nav->top(), page);
}

// Overlaps two uploads, then an upload and a random avatar, so that an older choice is answered
// after a newer one. The view has to drop the late answer: it may neither be reported nor replace
// the address shown.
TEST_F(AccountFormPagesTest, TheNewestAvatarChoiceWinsOverALateUpload)
{
    FakeImageCloud cloud(api_.service);
    QTemporaryDir pictures;
    PictureOfTest picker;
    QStringList reported;
    auto *page = new QWidget;
    auto *view = new AvatarChangeWidget(
        { .initial = QStringLiteral("https://img.example/mine.png"),
            .showButtons = true,
            .onChanged = [&reported](const QString &address) { reported << address; } },
        UserSession::app());
    (new QVBoxLayout(page))->addWidget(view);
    push(page);
    // Picks a picture, crops it and waits until its upload has reached the store.
    const auto uploadRoad = [&](const QString &name, int uploads) {
        // Queues the picture before the view asks for one, as the picker returns whatever `next`
        // holds at that moment.
        picker.next = image_files::writePng(pictures.path(), name, QSize(800, 800));
        view->startChooseImage();
        // The crop page can be on top before its picture has loaded, so the wait also asks for the
        // image before save() is called.
        ASSERT_TRUE(spinUntil([this] {
            auto *crop = top<ImageCropPage>();
            return crop && crop->cropView()->hasImage();
        }));
        top<ImageCropPage>()->save();
        // `uploads` is the running total, not the number of this call. The picture has then
        // reached the store, but its answer may still be held back by the delay.
        ASSERT_TRUE(spinUntil([&] { return cloud.uploadCount() == uploads; }));
    };
    // The address the view should show for an upload: the avatar host, the key under which the
    // picture was stored and the style suffix. The index counts from 0, so uploaded(1) is the
    // second picture.
    const auto uploaded = [&cloud](int index) {
        return AppConfig::current().avatarImageHost + cloud.uploads()[index].key
            + AppConfig::current().avatarStyleSuffix;
    };

    // A slow upload, then a quick one: the quick one is the newer choice and stays.
    cloud.delayUploads(3000);
    uploadRoad(QStringLiteral("first.png"), 1);
    cloud.delayUploads(0);
    uploadRoad(QStringLiteral("second.png"), 2);
    // Proves that the two really overlap. Had the slow answer already come, the test would pass
    // without having tried the case it is for.
    ASSERT_GE(FakeApi::repliesInFlight(), 1) << "the first answer came before the second road";
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    spinFor(50);
    // Read after the late answer has arrived: the second picture is the only one reported, and the
    // first has left no entry.
    EXPECT_EQ(reported, QStringList({ uploaded(1) }));
    EXPECT_EQ(view->address(), uploaded(1));

    // A random avatar rolled while an upload runs overtakes it too.
    cloud.delayUploads(1000);
    uploadRoad(QStringLiteral("third.png"), 3);
    // This view was made without confirmRandom, and the roll takes effect without a question while
    // the third upload still waits for its answer.
    view->randomAvatar();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    spinFor(50);
    // One report for the second picture and one for the random avatar; the third picture adds none
    // when its answer comes.
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(kRandomAvatar.match(view->address()).hasMatch());
    EXPECT_EQ(view->address(), reported.last());
}

TEST_F(AccountFormPagesTest, ScreenshotsOfTheVerificationRegistrationAndPasswordPages)
{
    // Fixes the random avatar on the registration page, so that the pictures do not change from
    // run to run.
    RandomSource::seed(7);
    ApplicationFontScope fonts;
    QTemporaryDir fallback;
    const QString dir = screenshotDir(fallback.path());
    nav->resize(420, 760);
    const QString account = QStringLiteral("lin@x.example");
    // Holds functions that make the pages and not the pages themselves, because each theme and
    // language needs a new page and the one before it is gone after the pop.
    const std::vector<std::pair<QString, std::function<QWidget *()>>> pages {
        { QStringLiteral("register_verify_page"),
            [&] { return new RegisterVerifyPage(0, UserSession::app(), account); } },
        { QStringLiteral("register_info_page"),
            [&] {
                return new RegisterInfoPage(account, QStringLiteral("123456"), UserSession::app());
            } },
        { QStringLiteral("set_pwd_page"),
            [&] {
                return new SetPwdPage(1, account, QStringLiteral("123456"), UserSession::app());
            } },
    };
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        for (const auto &[name, make] : pages) {
            SCOPED_TRACE(name.toStdString());
            push(make());
            const QImage image = renderWidget(nav);
            // The window of 420 by 760 is rendered at twice its size, which gives 840 by 1520.
            EXPECT_EQ(image.size(), QSize(840, 1520));
            // A coarse check that the page follows the theme: the mean lightness must be below one
            // half in the dark theme and not below it in the light one.
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            EXPECT_TRUE(saveWidgetScreenshot(nav, dir + "/" + name + "_" + look.suffix() + ".png"));
            // Removes the page before the next is pushed, so each picture is taken with a single
            // page over the home.
            nav->pop();
            flushDeletes();
        }
    });
}

} // namespace account_form_pages_test
