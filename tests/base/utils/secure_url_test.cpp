/*
 * Checks which URLs are accepted: https with a host passes, and plain http passes just for
 * loopback, through one of two static settings. One setting is a flag that admits loopback http,
 * the other a single origin with its port. Both outlive a test, so each test sets what it needs
 * first and switches it off at the end.
 */
#include "base/utils/secure_url.h"

#include <gtest/gtest.h>

TEST(SecureUrl, AcceptsHttpsWithAHostAndLoopbackHttpOnlyUnderTest)
{
    const struct
    {
        const char *url;
        bool accepted;
        bool acceptedUnderTest;
    } cases[] = {
        { "https://api.nelvox.example/", true, true },
        { "HTTPS://api.nelvox.example/x", true, true },
        { "http://api.nelvox.example/", false, false },
        { "https:///nohost", false, false },
        { "ftp://api.nelvox.example/", false, false },
        { "api.nelvox.example", false, false },
        { "", false, false },
        { "http://127.0.0.1:8080/nx.json", false, true },
        { "http://[::1]:8080/", false, true },
        { "http://10.0.0.1/", false, false },
    };
    for (const auto &c : cases) {
        // Both states are set for each row, since the previous row leaves the flag on.
        SecureUrl::setLoopbackHttpAllowed(false);
        EXPECT_EQ(SecureUrl::isAccepted(c.url), c.accepted) << c.url;
        SecureUrl::setLoopbackHttpAllowed(true);
        EXPECT_EQ(SecureUrl::isAccepted(c.url), c.acceptedUnderTest) << c.url;
    }
    SecureUrl::setLoopbackHttpAllowed(false);
}

TEST(SecureUrl, TheRunsLoopbackOriginIsTheOnlyPlainHttpThatPasses)
{
    // With the flag off, an http URL that passes below can owe it to the origin alone.
    SecureUrl::setLoopbackHttpAllowed(false);
    // An origin must be plain http on a loopback address: a private network address, the name
    // localhost and an https URL are turned down.
    EXPECT_FALSE(SecureUrl::setLoopbackOrigin(QUrl(QStringLiteral("http://10.0.0.1:8080/"))));
    EXPECT_FALSE(SecureUrl::setLoopbackOrigin(QUrl(QStringLiteral("http://localhost:8080/"))));
    EXPECT_FALSE(SecureUrl::setLoopbackOrigin(QUrl(QStringLiteral("https://127.0.0.1:8080/"))));
    ASSERT_TRUE(SecureUrl::setLoopbackOrigin(QUrl(QStringLiteral("http://127.0.0.1:8080/"))));
    const struct
    {
        const char *url;
        bool accepted;
    } cases[] = {
        { "http://127.0.0.1:8080/", true },
        { "http://127.0.0.1:8080/bill/syncall", true },
        { "http://127.0.0.1:8081/", false }, // another program on this machine
        { "http://127.0.0.1/", false },
        { "http://[::1]:8080/", false },
        { "http://api.nelvox.example:8080/", false },
        { "https://api.nelvox.example/", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(SecureUrl::isAccepted(c.url), c.accepted) << c.url;
    // An empty URL clears the origin and counts as success, so the address accepted above is
    // refused again.
    ASSERT_TRUE(SecureUrl::setLoopbackOrigin(QUrl()));
    EXPECT_FALSE(SecureUrl::isAccepted(QStringLiteral("http://127.0.0.1:8080/")));
}
