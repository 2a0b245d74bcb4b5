/*
 * Checks how a user and a login record are read from JSON and what they work out from their
 * members. A missing id gives no user, while a member of the wrong type throws. Keys may come in
 * any order and are written in a fixed one, with null for what was missing. The day count runs
 * against a fake clock, and a login is current by the server's flag or by a device id the caller
 * passes in.
 */
#include "base/records/login_record.h"
#include "base/records/user.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

TEST(User, ReadsStrictlyAndWritesEveryMemberInOrder)
{
    EXPECT_FALSE(User::fromJson(Json()).has_value());
    EXPECT_FALSE(User::fromJson(Json::parse(R"({"name": "x"})")).has_value());
    // Only a missing "id" means no user; a present one that is no text fails the reader.
    for (const char *json : { R"({"id": null})", R"({"id": 5})", R"({"id": ["u"]})" })
        EXPECT_THROW(User::fromJson(Json::parse(json)), JsonTypeError) << json;
    // Numbers are not converted: neither digits in a string nor, below, a fraction for a whole
    // number is accepted.
    EXPECT_THROW(
        User::fromJson(Json::parse(R"({"id": "u", "time": "1600000000"})")), JsonTypeError);
    EXPECT_THROW(User::fromJson(Json::parse(R"({"id": "u", "platform": 2.5})")), JsonTypeError);
    EXPECT_THROW(User::fromJson(Json::parse(R"(["u"])")), JsonTypeError);

    const auto user = User::fromJson(Json::parse(
        R"({"platform": 7, "id": "5e9f0a", "name": "张三", "time": 9007199254740993,
            "avatar": null, "weixinid": "wx"})"));
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->id, QStringLiteral("5e9f0a"));
    EXPECT_EQ(user->time, 9007199254740993LL) << "64-bit exact";
    EXPECT_EQ(user->toJson().dump(),
        R"({"id":"5e9f0a","name":"张三","avatar":null,"phone":null,"email":null,)"
        R"("headerimg":null,"time":9007199254740993,"platform":7,"weixinid":"wx","appleid":null})");
    // The nulls written for missing members read back as missing, so the two users are equal.
    EXPECT_EQ(User::fromJson(user->toJson()), user);
}

TEST(User, DayCountIsWholeDaysAndAtLeastOne)
{
    FakeClock clock;
    User user;
    user.id = QStringLiteral("u");
    const struct
    {
        qint64 hoursAgo;
        int days;
    } cases[] = { { 0, 1 }, { 36, 1 }, { 48, 2 }, { 49, 2 }, { 24 * 400, 400 }, { -5, 1 } };
    for (const auto &c : cases) {
        // The clock gives milliseconds but `time` holds seconds. 49 hours are 176400 s, or 2.04
        // days, which count as 2; -5 puts the registration in the future and still gives 1.
        user.time = clock.wallMs() / 1000 - c.hoursAgo * 3600;
        EXPECT_EQ(user.dayCount(), c.days) << c.hoursAgo << " hours";
    }
    user.time.reset();
    EXPECT_EQ(user.dayCount(), 1);
    EXPECT_FALSE(user.time.has_value()) << "counting must not make up a registration time";
}

TEST(LoginRecord, CurrentByTheServersFlagOrByThisDevice)
{
    EXPECT_FALSE(LoginRecord::fromJson(Json()).has_value());
    EXPECT_THROW(LoginRecord::fromJson(Json::parse(R"({"deviceid": 3})")), JsonTypeError);

    const struct
    {
        const char *json;
        bool current;
    } flags[] = {
        { R"({"iscurrent": 1})", true },
        { R"({"iscurrent": 2})", false },
        { R"({"iscurrent": 0})", false },
        { R"({"iscurrent": null})", false },
        { R"({"iscurrent": true})", false },
        { R"({})", false },
    };
    // Only the number 1 sets the flag. Unlike a wrongly typed device id, `true` does not throw
    // here; it reads as not current.
    for (const auto &f : flags)
        EXPECT_EQ(LoginRecord::fromJson(Json::parse(f.json))->iscurrent, f.current) << f.json;

    // This device's id counts only once it has been read in this run (Configs::cachedDeviceId
    // gives none before).
    const QString id = QStringLiteral("0b9d2c6e-1111-4222-8333-944455556666");
    const auto mine = LoginRecord::fromJson(
        Json::parse(R"({"id": 1234567890123456789, "deviceid": ")" + id.toStdString() + R"("})"));
    EXPECT_EQ(mine->id, 1234567890123456789LL);
    EXPECT_FALSE(mine->isCurrentLogin(std::nullopt));
    EXPECT_TRUE(mine->isCurrentLogin(id));
    EXPECT_FALSE(
        LoginRecord::fromJson(Json::parse(R"({"deviceid": "other"})"))->isCurrentLogin(id));
    EXPECT_FALSE(LoginRecord::fromJson(Json::parse(R"({})"))->isCurrentLogin(QString()))
        << "a record without a device id is never this device's";
    // The flag is enough alone: this record has no device id to match.
    EXPECT_TRUE(LoginRecord::fromJson(Json::parse(R"({"iscurrent": 1})"))->isCurrentLogin(id));
}
