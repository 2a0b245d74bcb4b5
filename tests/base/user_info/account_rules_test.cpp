// The rules of the sign-in flow without pages: WeChat call-backs and the QR address, the
// verification page's limits and check, the form rules, random avatars and an avatar upload.

#include "base/user_info/login_form_rules.h"
#include "base/user_info/random_avatar_generator.h"
#include "base/user_info/verify_code_state.h"
#include "base/user_info/wechat_auth_helper.h"

#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/utils/app_config.h"
#include "base/utils/functions.h"
#include "base/utils/random_source.h"
#include "base/utils/url_opener.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_image_cloud.h"
#include "support/recording_url_opener.h"
#include "support/temp_settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace account_rules_test {
namespace {

// One call-back from the browser and whether it should sign in.
struct CallbackCase
{
    const char *what;
    bool started; // startAuth ran before the call-back
    QString code;
    // True hands the helper its own pending state back, false a foreign one, "x".
    bool samestate;
    bool success;
};

} // namespace

TEST(WeChatAuthHelper, OnlyANonEmptyCodeOfThePendingStateSignsIn)
{
    RecordingUrlOpener opener;
    // The opener is installed by address for the whole process, so it has to be taken out again
    // before this local object goes away.
    UrlOpener::install(&opener);
    // Only the first row signs in. In the last one the state handed back equals the helper's own,
    // but no sign-in was begun, so a match alone must not be enough.
    for (const CallbackCase &c : { CallbackCase { "the right one", true, "c1", true, true },
             CallbackCase { "another state", true, "c1", false, false },
             CallbackCase { "an empty code", true, "", true, false },
             CallbackCase { "no pending state", false, "c1", true, false } }) {
        SCOPED_TRACE(c.what);
        WeChatAuthHelper helper;
        QStringList heard;
        // Both call-backs write to one list, so the comparison below also shows that exactly one
        // of them ran, and once. The suffix "/web" records the flag that came with the code.
        helper.init(
            [&heard](const QString &code, bool web) { heard << code + (web ? "/web" : ""); },
            [&heard] { heard << "error"; });
        if (c.started)
            helper.startAuth();
        helper.onWebAuthCallback(c.code, c.samestate ? helper.pendingState() : QStringLiteral("x"));
        EXPECT_EQ(heard, c.success ? QStringList { c.code + "/web" } : QStringList { "error" });
    }
    UrlOpener::install(nullptr);
}

TEST(WeChatAuthHelper, StartAuthOpensTheQrPageWithAFreshStateInTheBrowser)
{
    RecordingUrlOpener opener;
    UrlOpener::install(&opener);
    WeChatAuthHelper helper;
    // The error call-back may be left out.
    helper.init([](const QString &, bool) {});
    EXPECT_FALSE(helper.isInstalled());
    helper.startAuth();
    // Kept as a copy, since the next startAuth replaces the pending state. A late answer to the
    // first page then no longer matches.
    const QString first = helper.pendingState();
    helper.startAuth();
    EXPECT_NE(helper.pendingState(), first);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch());
    ASSERT_EQ(opener.opened().size(), 2);
    UrlOpener::install(nullptr);

    // The last address opened carries the second state, the one still pending. The opener keeps
    // its list after being taken out.
    const QUrl url = opener.opened().last();
    const AppConfig &config = AppConfig::current();
    EXPECT_EQ(url.scheme() + "://" + url.host(), config.weChatWebHost);
    EXPECT_EQ(url.path(), QStringLiteral("/connect/qrconnect"));
    EXPECT_EQ(url.fragment(), QStringLiteral("wechat_redirect"));
    // Compared in encoded form and in this order: the relay page is itself an address, and its
    // colon, slashes and any query signs must stay escaped inside the parameter.
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
        "appid=" + config.weChatAppId + "&redirect_uri="
            + QString::fromLatin1(QUrl::toPercentEncoding(config.weChatRelayPage))
            + "&response_type=code&scope=snsapi_login&state=" + helper.pendingState());
}

TEST(VerifyCodeState, FormatChecksAndTheTenSecondLimitPerAccount)
{
    FakeClock clock;
    S::load(QLocale(QLocale::English));
    VerifyCodeState email(3);
    EXPECT_EQ(email.codeType(), 3);
    // startRequest gives nullopt when the request may go, and otherwise the text to show. An empty
    // text refuses without anything to say, as happens while another request is still under way.
    EXPECT_EQ(email.startRequest(QStringLiteral("  ")), S::current().login_input_account());
    EXPECT_EQ(email.startRequest(QStringLiteral("@lin.example")), S::current().email_is_wrong())
        << "an @ in front makes no e-mail address";
    EXPECT_EQ(email.startRequest(QStringLiteral("lin@x.example")), std::nullopt);
    EXPECT_EQ(email.startRequest(QStringLiteral("lin@x.example")), QString()) << "one at a time";
    // Done without a value means the request failed. That ends the busy state but leaves nothing
    // to check a code against, and the ten seconds keep running.
    email.requestDone(std::nullopt);
    EXPECT_FALSE(email.hasCheckValue());
    // One millisecond short of the limit. The account is trimmed before it is looked up, so adding
    // spaces doesn't get round the wait.
    clock.advance(9'999);
    EXPECT_EQ(email.startRequest(QStringLiteral(" lin@x.example ")),
        S::current().login_get_verify_code_too_fast())
        << "counted from the start of the last request, success or not";
    EXPECT_EQ(email.startRequest(QStringLiteral("ann@x.example")), std::nullopt)
        << "another account may ask at once";
    email.requestDone(std::nullopt);
    // Now exactly 10,000 ms have passed since Lin's request. Ann's request in between didn't
    // restart his wait, because each account has its own start time.
    clock.advance(1);
    EXPECT_EQ(email.startRequest(QStringLiteral("lin@x.example")), std::nullopt);

    VerifyCodeState phone(2);
    EXPECT_EQ(phone.startRequest(QStringLiteral("lin@x.example")), S::current().phone_is_wrong());
    // An @ in front makes no e-mail address, so the phone page doesn't turn this text away as one.
    EXPECT_EQ(phone.startRequest(QStringLiteral("@138")), std::nullopt);
    EXPECT_EQ(VerifyCodeState(0).codeType(), 1);
    EXPECT_EQ(VerifyCodeState(1).codeType(), 2);
}

TEST(VerifyCodeState, TheWaitOfAnAccountCountsDownInWholeSecondsFromItsLastRequest)
{
    FakeClock clock;
    S::load(QLocale(QLocale::English));
    VerifyCodeState state(0);
    EXPECT_EQ(state.secondsToWait(QStringLiteral("lin@x.example")), 0) << "never asked";
    EXPECT_EQ(state.msToNextSecond(QStringLiteral("lin@x.example")), 0);
    // A refusal records no request, so nothing waits.
    ASSERT_TRUE(state.startRequest(QStringLiteral("   ")));
    EXPECT_EQ(state.secondsToWait(QStringLiteral("   ")), 0);

    ASSERT_EQ(state.startRequest(QStringLiteral("lin@x.example")), std::nullopt);
    state.requestDone(std::nullopt);
    // The seconds are rounded up and nextMs is the time until that number changes. After 1 ms,
    // 9,999 ms remain: 10 is shown, for another 999 ms. After 1,000 ms, 9,000 remain: 9 is shown,
    // for a full second. From 10,000 ms on both are 0.
    const struct
    {
        qint64 elapsed; // since the request started
        int seconds;
        qint64 nextMs;
    } steps[] = {
        { 0, 10, 1000 },
        { 1, 10, 999 },
        { 999, 10, 1 },
        { 1000, 9, 1000 },
        { 9'001, 1, 999 },
        { 9'999, 1, 1 },
        { 10'000, 0, 0 },
        { 60'000, 0, 0 },
    };
    qint64 at = 0;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.elapsed);
        // The clock moves by steps while the table gives the total since the request, so only the
        // difference is added.
        clock.advance(step.elapsed - at);
        at = step.elapsed;
        // The account as typed, surrounding spaces and all.
        EXPECT_EQ(state.secondsToWait(QStringLiteral(" lin@x.example ")), step.seconds);
        EXPECT_EQ(state.msToNextSecond(QStringLiteral("lin@x.example")), step.nextMs);
        // The link may be pressed exactly when the request would go.
        EXPECT_EQ(step.seconds == 0,
            VerifyCodeState(state).startRequest(QStringLiteral("lin@x.example")) == std::nullopt);
        EXPECT_EQ(state.secondsToWait(QStringLiteral("ann@x.example")), 0)
            << "another account does not wait";
    }
    EXPECT_EQ(VerifyCodeState::waitText(9), "Resend (9s)");
    S::load(QLocale(QLocale::Chinese));
    EXPECT_EQ(VerifyCodeState::waitText(10), QStringLiteral("重新获取（10s）"));
    S::load(QLocale(QLocale::English));
}

TEST(VerifyCodeState, TheCodeIsCheckedAgainstTheAccountItWasSentTo)
{
    FakeClock clock;
    VerifyCodeState state(1);
    ASSERT_EQ(state.startRequest(QStringLiteral("lin@x.example")), std::nullopt);
    // The value expected from the service is the MD5 of account, salt and code joined together.
    // checkDigest trims the account and the code first, so both sides agree however they were
    // typed.
    const QString value
        = md5_encode("lin@x.example" + AppConfig::current().verifyCodeSalt + "123456");
    EXPECT_EQ(VerifyCodeState::checkDigest(QStringLiteral(" lin@x.example "), " 123456 "), value);
    EXPECT_FALSE(state.accepts(QStringLiteral("lin@x.example"), "123456")) << "no value yet";
    state.requestDone(value);
    EXPECT_TRUE(state.accepts(QStringLiteral(" lin@x.example"), "123456 "));
    // The account is part of the digest, so changing it after the code was sent makes the right
    // code fail.
    EXPECT_FALSE(state.accepts(QStringLiteral("ann@x.example"), "123456")) << "account changed";
    EXPECT_FALSE(state.accepts(QStringLiteral("lin@x.example"), "123457"));

    // The number given to the constructor picks the road after a correct code: 0 leads to the
    // registration form, 1 to a new password, 2 and 3 to a binding. The two binding cases here
    // differ in the flag as well: true binds now, false goes on to a password.
    EXPECT_EQ(state.next(false), VerifyCodeState::Next::SetPassword);
    EXPECT_EQ(VerifyCodeState(0).next(false), VerifyCodeState::Next::RegisterInfo);
    EXPECT_EQ(VerifyCodeState(3).next(true), VerifyCodeState::Next::BindNow);
    EXPECT_EQ(VerifyCodeState(2).next(false), VerifyCodeState::Next::BindWithPassword);
}

TEST(LoginFormRules, AccountPasswordAndNicknameChecks)
{
    S::load(QLocale(QLocale::English));
    EXPECT_EQ(
        LoginFormRules::accountError(QStringLiteral("   ")), S::current().login_account_empty());
    EXPECT_EQ(LoginFormRules::accountError(QStringLiteral("a")), std::nullopt);
    struct Case
    {
        QString password;
        std::optional<QString> error;
    };
    // Six to twenty characters pass, counted after trimming: "  12345  " has nine characters but
    // only five that count. The rows sit on both sides of each limit.
    for (const Case &c : { Case { "  12345  ", S::current().input_password_too_short() },
             Case { "123456", std::nullopt }, Case { QString(20, 'x'), std::nullopt },
             Case { QString(21, 'x'), S::current().input_password_too_long() } }) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(LoginFormRules::passwordError(c.password), c.error);
    }
    EXPECT_EQ(LoginFormRules::nicknameError(" "), S::current().nickname_input_hint());
    EXPECT_EQ(LoginFormRules::codeError(" "), S::current().login_verify_code_empty());
    // An @ anywhere makes the account a mail one here, even in front, where the verification page
    // refuses it.
    EXPECT_EQ(LoginFormRules::platformOfAccount(QStringLiteral("@x")), 6);
    EXPECT_EQ(LoginFormRules::platformOfAccount(QStringLiteral("138")), 2);
}

TEST(RandomAvatarGenerator, NumbersRunFromOneTo748Only)
{
    TempSettings settings;
    // With a fixed seed the draws are the same on every run, so the limits found below can't vary
    // by chance.
    RandomSource::seed(7);
    const QRegularExpression pattern(QStringLiteral("avatar/randv1_([0-9]+)\\.png$"));
    int lowest = 1000;
    int highest = 0;
    QStringList first;
    // With 748 numbers, 20,000 draws give each about 27 chances, enough to expect both ends to
    // turn up. A range off by one at either end would then show in lowest or highest.
    for (int i = 0; i < 20000; ++i) {
        const QString address = RandomAvatarGenerator::getRandomImageKey();
        const QRegularExpressionMatch match = pattern.match(address);
        ASSERT_TRUE(match.hasMatch()) << address.toStdString();
        ASSERT_FALSE(match.captured(1).startsWith('0'));
        lowest = std::min(lowest, match.captured(1).toInt());
        highest = std::max(highest, match.captured(1).toInt());
        if (i < 3)
            first << address;
    }
    EXPECT_EQ(lowest, 1);
    EXPECT_EQ(highest, 748);
    RandomSource::seed(7);
    EXPECT_EQ(RandomAvatarGenerator::getRandomImageKey(), first[0]) << "a seed repeats";
    // Gives up the seed, so that later tests in this process don't go on drawing from the
    // repeatable sequence.
    RandomSource::useSystem();
    EXPECT_TRUE(RandomAvatarGenerator::assembleUploadUserAvatar("k1").startsWith("https://"));
}

} // namespace account_rules_test

namespace account_rules_test {

// Follows one upload through its steps: ask the service for a token, send the file to the object
// store, build the address, delete the local file. The file goes only after a success, so a failed
// upload can be tried again.
TEST(RandomAvatarGenerator, AnUploadGoesThroughTheObjectStoreAndDeletesTheCroppedFile)
{
    FakeApi api;
    FakeImageCloud cloud(api.service);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crop.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
    file.close();

    const std::optional<QString> address
        = FakeApi::await(RandomAvatarGenerator::uploadAvatar(QString(), path));
    ASSERT_TRUE(address.has_value());
    ASSERT_EQ(cloud.uploadCount(), 1);
    const FakeImageCloud::Upload upload = cloud.uploads().first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(upload.key).hasMatch());
    // The address is put together from the image host, the key chosen for this upload and a fixed
    // suffix; the store itself returns none of it to the caller.
    EXPECT_EQ(*address, AppConfig::current().avatarImageHost + upload.key + "!nelvoxwebp");
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("common/uploadtoken"))->field("dt"), "2");
    EXPECT_FALSE(QFile::exists(path));

    // A refused upload keeps the file and gives no address.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg bytes");
    file.close();
    cloud.rejectUploads(401, QStringLiteral("expired token"));
    EXPECT_FALSE(FakeApi::await(RandomAvatarGenerator::uploadAvatar(QString(), path)).has_value());
    EXPECT_TRUE(QFile::exists(path));
}

// An avatar cropped for user A goes up for A only: when A has signed out or B has signed in,
// before the upload starts or while its token is on its way, no token is asked as anyone else,
// nothing reaches the object store, and the cropped file stays for its caller.
TEST(RandomAvatarGenerator, APictureOfAUserWhoLeftIsNotUploaded)
{
    FakeApi api;
    FakeImageCloud cloud(api.service);
    // A token is ready for whoever asks. Should the upload wrongly go on after the switch, it
    // would reach the cloud and be counted there.
    api.service.onData(QStringLiteral("common/uploadtoken"), FakeService::Json { { "v", "tok" } });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("crop.jpg"));
    struct Case
    {
        const char *name;
        bool whileAsking; // the switch comes while the token is asked, else before the upload
        bool otherSignsIn; // B signs in, else A signs out
    };
    for (const Case &c : { Case { "signed out before", false, false },
             Case { "B before", false, true }, Case { "signed out while asking", true, false },
             Case { "B while asking", true, true } }) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg bytes");
        file.close();
        // Each round signs A in again, since the one before ended signed out or with B. The
        // request list is cleared afterwards, so that only this round's token requests are
        // counted.
        api.signIn(QStringLiteral("uA"), QStringLiteral("tok-A"));
        api.service.clearRequests();
        const auto switchUser = [&] {
            if (c.otherSignsIn)
                api.signIn(QStringLiteral("uB"), QStringLiteral("tok-B"));
            else
                api.signOut();
        };
        std::optional<QString> address;
        if (c.whileAsking) {
            // The order matters here. Answers are held first, so the upload stops while waiting
            // for its token; the user changes only once that request is known to be held; then the
            // answer is let go and the upload has to notice the change.
            api.service.holdAnswers();
            QCoro::Task<std::optional<QString>> upload
                = RandomAvatarGenerator::uploadAvatar(QStringLiteral("uA"), path);
            ASSERT_TRUE(api.service.waitForHeld(1));
            switchUser();
            // Holding is switched off before the release, so a request made after the token would
            // be answered and not leave the await below hanging.
            api.service.holdAnswers(false);
            api.service.releaseHeld();
            address = FakeApi::await(std::move(upload));
        } else {
            switchUser();
            address
                = FakeApi::await(RandomAvatarGenerator::uploadAvatar(QStringLiteral("uA"), path));
        }
        EXPECT_FALSE(address.has_value());
        EXPECT_EQ(cloud.uploadCount(), 0);
        const QList<FakeService::Request> asked = api.service.requestsTo("common/uploadtoken");
        // A switch before the upload must stop it before it asks for a token. In the other rounds
        // the one request was already out, and its header shows that it went as A.
        ASSERT_EQ(asked.size(), c.whileAsking ? 1 : 0);
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.first().header("utoken"), "tok-A");
        }
        EXPECT_TRUE(QFile::exists(path));
    }
}

} // namespace account_rules_test
