/*
 * Checks that following a web link opens it unchanged, that a file link is not opened, and that
 * either outcome sends one client/log report. A declined rating must be reported too, without
 * opening anything. Each test has its own fake service and URL recorder, whose counts add up over
 * the passes of the test's loop.
 */
#include "base/settings/about_links.h"
#include "base/utils/json.h"

#include "support/fake_api.h"
#include "support/recording_url_opener.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class AboutLinksTest : public ::testing::Test
{
protected:
    void SetUp() override { api.service.onData(QStringLiteral("client/log"), Json::object()); }
    // Runs before the fixture's members are destroyed, so a request still under way does not
    // outlive the fake service.
    void TearDown() override { FakeApi::waitForRequestsToEnd(); }

    FakeApi api;
    RecordingUrlOpener urls;
};

} // namespace

TEST_F(AboutLinksTest, FollowOpensTheLinkAsItIsAndReportsWhetherItOpened)
{
    const struct
    {
        QString link;
        QString log;
        // Running total after the case, not the case's own count: the file link adds none, so it
        // stays at 1.
        qsizetype opened;
    } cases[] = {
        { QStringLiteral("https://social.nelvox.example/profile/1"),
            QStringLiteral("gotoXHS:success=true"), 1 },
        // Not a web address: nothing opens, and the report says so.
        { QStringLiteral("file:///etc/passwd"), QStringLiteral("gotoXHS:success=false"), 1 },
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        FakeApi::await(about_links::gotoXHS(c.link));
        ++sent;
        EXPECT_EQ(urls.opened().size(), c.opened);
        EXPECT_EQ(api.service.requestCount(QStringLiteral("client/log")), sent);
        const FakeService::Request log = *api.service.lastRequest(QStringLiteral("client/log"));
        EXPECT_EQ(log.field(QStringLiteral("did")), QStringLiteral("open_xhs"));
        EXPECT_EQ(log.field(QStringLiteral("v")), c.log);
    }
    // Opened without the client query.
    EXPECT_EQ(urls.opened().first().toString(),
        QStringLiteral("https://social.nelvox.example/profile/1"));
}

TEST_F(AboutLinksTest, TheDeclinedRatingIsReportedWithTheUserWhenSignedIn)
{
    // Signed out must come first, because the sign-in lasts for the rest of the test.
    for (const bool signedIn : { false, true }) {
        SCOPED_TRACE(signedIn);
        if (signedIn)
            api.signIn(QStringLiteral("u7"), QStringLiteral("t7"));
        const int before = api.service.requestCount(QStringLiteral("client/log"));
        about_links::logGotoAppStoreScore();
        // The report is not awaited through a returned task, so its arrival is polled for up to 5
        // seconds. A timeout ends the test here, before the last request is dereferenced.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return api.service.requestCount(QStringLiteral("client/log")) == before + 1; },
            5000));
        const FakeService::Request log = *api.service.lastRequest(QStringLiteral("client/log"));
        EXPECT_EQ(log.field(QStringLiteral("did")), QStringLiteral("open_appstore_score"));
        EXPECT_EQ(log.field(QStringLiteral("json")),
            QStringLiteral(R"({"platform":null,"yesorno":"no"})"));
        EXPECT_EQ(log.field(QStringLiteral("uid")), signedIn ? QStringLiteral("u7") : QString());
    }
    // The rating action itself does nothing on this build.
    FakeApi::await(about_links::gotoAppStoreScore());
    EXPECT_TRUE(urls.opened().isEmpty());
}
