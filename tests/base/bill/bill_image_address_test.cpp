#include "base/bill/bill_image_address.h"

#include <gtest/gtest.h>

// Only https addresses on the service's hosts are fetched: a member's bill may carry any
// address, so tricks with the host (suffix, user info, other port, case) are refused too.
TEST(BillImageAddressTest, OnlyHttpsOnTheServiceHosts)
{
    const QStringList hosts { QStringLiteral("https://img.nelvox.example/"),
        QStringLiteral("https://res.nelvox.example/") };
    const struct
    {
        const char *address;
        bool allowed;
    } cases[] = {
        { "https://img.nelvox.example/u1/a.jpg!webpsmall240", true },
        { "https://IMG.nelvox.example/a.jpg", true },
        { "https://img.nelvox.example:443/a.jpg", true },
        { "https://res.nelvox.example/ic_asset_loan.svg", true },
        { "http://img.nelvox.example/a.jpg", false },
        { "https://other.example/a.jpg", false },
        { "https://img.nelvox.example.other.example/a.jpg", false },
        { "https://img.nelvox.example@other.example/a.jpg", false },
        { "https://user:pw@img.nelvox.example/a.jpg", false },
        { "https://img.nelvox.example:8443/a.jpg", false },
        { "ftp://img.nelvox.example/a.jpg", false },
        { "file:///etc/passwd", false },
        { "data:image/png;base64,AAAA", false },
        { "//img.nelvox.example/a.jpg", false },
        { "", false },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BillImageAddress::isAllowed(QString::fromUtf8(c.address), hosts), c.allowed)
            << c.address;
    }
    EXPECT_FALSE(
        BillImageAddress::isAllowed(QStringLiteral("https://img.nelvox.example/a.jpg"), {}));
}
