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
        SecureUrl::setLoopbackHttpAllowed(false);
        EXPECT_EQ(SecureUrl::isAccepted(c.url), c.accepted) << c.url;
        SecureUrl::setLoopbackHttpAllowed(true);
        EXPECT_EQ(SecureUrl::isAccepted(c.url), c.acceptedUnderTest) << c.url;
    }
    SecureUrl::setLoopbackHttpAllowed(false);
}
