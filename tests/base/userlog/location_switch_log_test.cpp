/*
 * Drives region changes through ImageHostConfig::updateLocation() and reads back the rows they
 * leave in the user_log table. Each switch is expected to store one row holding the user signed in
 * at that moment, a fixed tag and the old and new marks. The second test makes the insert fail and
 * expects the region to change all the same, with the failure passed to the handled-error
 * reporter.
 */
#include "base/userlog/location_switch_log.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/database/user_log_dao.h"
#include "support/dao_fixture.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// Region switches with the logger installed over the test's database.
class LocationSwitchLogTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        // install() is handed dbp(), so the base set-up comes first.
        LocationSwitchLog::install(UserSession::app(), dbp());
    }

    static void signIn(const QString &id)
    {
        User user;
        user.id = id;
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-") + id);
    }

    // The lines stored so far, oldest first, as "user|tag|message".
    QStringList lines()
    {
        QStringList out;
        for (const UserLog &log : UserLogDao(dbp()).listAll({}, { { "time", true } }))
            out << log.userid + QLatin1Char('|') + log.tag + QLatin1Char('|') + log.message;
        return out;
    }

    TempSettings settings;
    FakeClock clock;
};

} // namespace

TEST_F(LocationSwitchLogTest, EachSwitchStoresItsLineWithTheMainlandAsTheEmptyMark)
{
    signIn(QStringLiteral("u1"));
    ImageHostConfig::updateLocation(true); // nothing stored yet: the mainland
    // lines() sorts by time alone, so the clock moves 20 s between switches to give the rows
    // distinct times and a defined order.
    clock.advance(20000);
    ImageHostConfig::updateLocation(false);
    clock.advance(20000);
    // Two empty optionals leave nobody signed in, hence the empty user field in the third expected
    // line.
    AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
    ImageHostConfig::updateLocation(true); // the mainland's mark after a switch back

    // The empty mark is written differently on each side: "new=Empty" when switching to it, but a
    // bare "old=" when leaving it.
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("u1|SwitchLocation|old=;new=xp"),
            QStringLiteral("u1|SwitchLocation|old=xp;new=Empty"),
            QStringLiteral("|SwitchLocation|old=;new=xp") }));
}

TEST_F(LocationSwitchLogTest, ALineThatCannotBeStoredIsReportedAndTheSwitchStands)
{
    RecordingHandledErrors reports;
    // The condition "1" holds for every row, so no insert into user_log can succeed.
    failInsertsWhen("user_log", "1");
    ImageHostConfig::updateLocation(true);

    EXPECT_TRUE(ImageHostConfig::isOverseas());
    EXPECT_TRUE(lines().isEmpty());
    // ASSERT stops the test here if the list is empty, before reports()[0] is read.
    ASSERT_EQ(reports.reports().size(), 1);
    EXPECT_TRUE(reports.reports()[0].startsWith(QStringLiteral("SwitchLocation log failed: ")))
        << reports.reports()[0].toStdString();
}
