/*
 * Checks the uploader that posts an error log to the crash-collection service, and the time format
 * of such logs. The fixture puts the fake service's address and a secret into environment
 * variables and permits plain http to the loopback address, so uploads reach the fake. A test then
 * sets the answer, runs the upload coroutine to its end with QCoro::waitFor, and reads the
 * returned verdict or the recorded request. The environment and the loopback switch belong to the
 * whole process, so the fixture undoes them after each test.
 */
#include "base/crash/app_center/app_center_configs.h"
#include "base/crash/app_center/app_center_error_uploader.h"
#include "base/crash/app_center/app_center_log.h"
#include "base/crash/app_center/app_center_upload_http.h"
#include "base/kv/kv.h"
#include "base/utils/app_config.h"
#include "base/utils/secure_url.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

using Reply = FakeService::Reply;

namespace {

const QString kSecret = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

// The fake service plays the crash-collection service at its own address.
class AppCenterTest : public ::testing::Test
{
protected:
    // The members below are built before this body runs, so the fake service already has an
    // address to hand out.
    AppCenterTest()
    {
        SecureUrl::setLoopbackHttpAllowed(true);
        qputenv("NELVOX_CRASH_SERVICE_URL", api.service.url("ingest").toString().toUtf8());
        qputenv("NELVOX_CRASH_SERVICE_SECRET", kSecret.toUtf8());
    }
    // Runs after a failed assertion too, so no later test inherits the address of a stopped
    // service or the relaxed http rule.
    ~AppCenterTest() override
    {
        qunsetenv("NELVOX_CRASH_SERVICE_URL");
        qunsetenv("NELVOX_CRASH_SERVICE_SECRET");
        SecureUrl::setLoopbackHttpAllowed(false);
    }

    // A second call replaces the answer, which the table test relies on. The lambda copies status
    // and body because it runs after this call has returned.
    void answer(int status, const QByteArray &body)
    {
        api.service.on("ingest/logs", [status, body](const FakeService::Request &) {
            return Reply::raw(status, body, "application/json");
        });
    }

    // Fixed at 2024-01-31 08:05:09.123 UTC, so that the log's timestamp can be compared with an
    // exact text.
    FakeClock clock {
        QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9, 123), QTimeZone::utc()).toMSecsSinceEpoch()
    };
    FakeApi api;
};

// Keeps the order in which the object yields its keys, so comparing with a literal list catches a
// missing, an added and a moved key alike.
QStringList keys(const Json &map)
{
    QStringList out;
    for (const auto &item : map.items())
        out.append(QString::fromStdString(item.key()));
    return out;
}

} // namespace

TEST_F(AppCenterTest, ErrorLogIsPostedWithItsHeadersAndKeptInstallId)
{
    answer(200, R"({"status":"Success"})");
    EXPECT_TRUE(QCoro::waitFor(AppCenterErrorUploader::onReport("PushUnSyncBill:disk full")));

    const auto request = api.service.lastRequest("ingest/logs");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->header("app-secret"), kSecret.toUtf8());
    EXPECT_EQ(request->header("Content-Type"), "application/json");
    // The header must parse as a UUID and equal the stored value, so an id that is sent but not
    // saved fails here.
    const QByteArray installId = request->header("install-id");
    EXPECT_FALSE(QUuid::fromString(QString::fromLatin1(installId)).isNull());
    EXPECT_EQ(KV::getSysString("appcenter_install_id"), QString::fromLatin1(installId));

    const Json body = Json::parse(request->body.toStdString());
    ASSERT_EQ(body["logs"].size(), 1u);
    const Json &log = body["logs"][0];
    EXPECT_EQ(keys(log),
        QStringList({ "type", "timestamp", "appLaunchTimestamp", "id", "processId", "processName",
            "userId", "fatal", "device", "exception" }));
    EXPECT_EQ(log["type"], "managedError");
    EXPECT_EQ(log["timestamp"], "2024-01-31 08:05:09.123Z");
    EXPECT_EQ(log["userId"], ""); // nobody signed in
    EXPECT_EQ(log["fatal"], true);
    EXPECT_EQ(log["processId"], QString::number(QCoreApplication::applicationPid()).toStdString());
    EXPECT_EQ(log["processName"], AppConfig::current().applicationId.toStdString());
    EXPECT_EQ(log["exception"], Json({ { "type", "PushUnSyncBill:disk full" } }));
    EXPECT_EQ(keys(log["device"]),
        QStringList({ "appVersion", "appBuild", "sdkName", "sdkVersion", "appNamespace", "osName",
            "osVersion", "osApiLevel", "model", "locale", "timeZoneOffset", "timeZone",
            "screenSize", "deviceId" }));
    EXPECT_EQ(log["device"]["appBuild"], AppConfig::current().buildNumberText().toStdString());
    EXPECT_EQ(log["device"]["sdkName"], "appcenter.custom");
    EXPECT_TRUE(log["device"]["osName"].is_null());
    // A text in minutes: 8 hours ahead of UTC times 60 gives 480.
    EXPECT_EQ(log["device"]["timeZoneOffset"], "480"); // the tests run in Asia/Shanghai

    // The next log of the installation, signed in, carries the same install id and the user.
    api.signIn("u9");
    EXPECT_TRUE(QCoro::waitFor(AppCenterErrorUploader::onReport("again")));
    const auto second = api.service.lastRequest("ingest/logs");
    EXPECT_EQ(second->header("install-id"), installId);
    EXPECT_EQ(Json::parse(second->body.toStdString())["logs"][0]["userId"], "u9");
    EXPECT_NE(Json::parse(second->body.toStdString())["logs"][0]["id"], log["id"]);
}

TEST_F(AppCenterTest, OnlyASuccessAnswerCountsAsAccepted)
{
    // Status and body both decide: 401 with a success body is refused, and so is 200 with a failed
    // status, a JSON array or text that does not parse.
    const struct
    {
        int status;
        QByteArray body;
        bool accepted;
    } cases[] = {
        { 200, R"({"status":"Success"})", true },
        { 200, R"({"status":"Failed"})", false },
        { 200, R"(["Success"])", false },
        { 200, "not json", false },
        { 401, R"({"status":"Success"})", false },
    };
    for (const auto &c : cases) {
        answer(c.status, c.body);
        EXPECT_EQ(QCoro::waitFor(AppCenterErrorUploader::onReport("x")), c.accepted)
            << c.body.constData();
    }
}

// Each case takes away one condition and keeps the other two, while the service stands ready to
// answer with success, so the refusal has to come from the client side.
TEST_F(AppCenterTest, NothingIsSentWithoutAConfiguredHttpsServiceAndSecret)
{
    answer(200, R"({"status":"Success"})");
    const QByteArray url = api.service.url("ingest").toString().toUtf8();
    const struct
    {
        const char *what;
        QByteArray url;
        QByteArray secret;
        bool loopbackAllowed;
    } cases[] = {
        { "no secret", url, "", true },
        { "no address", "", kSecret.toUtf8(), true },
        { "plain http", url, kSecret.toUtf8(), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All three settings are written again in each round, so nothing carries over from the
        // case before.
        qputenv("NELVOX_CRASH_SERVICE_URL", c.url);
        qputenv("NELVOX_CRASH_SERVICE_SECRET", c.secret);
        SecureUrl::setLoopbackHttpAllowed(c.loopbackAllowed);
        EXPECT_FALSE(AppCenterConfigs::isConfigured());
        EXPECT_FALSE(QCoro::waitFor(AppCenterErrorUploader::onReport("x")));
    }
    EXPECT_EQ(api.service.requests().size(), 0);
    EXPECT_FALSE(KV::getSysString("appcenter_install_id")); // no id is made for nothing
}

TEST(AppCenterLog, TimesAreUtcWithMilliseconds)
{
    // 16:05 in Shanghai is 08:05 UTC, and 7 ms is padded to 007.
    EXPECT_EQ(AppCenterLog::formatTime(
                  QDateTime(QDate(2024, 1, 31), QTime(16, 5, 9, 7), QTimeZone("Asia/Shanghai"))),
        "2024-01-31 08:05:09.007Z");
    EXPECT_EQ(AppCenterLog::formatTime(
                  QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone::utc())),
        "1999-12-31 23:59:59.000Z");
}
