#include "base/startup/app_startup.h"

#include <QCoro/QCoroTimer>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>

namespace {

QStringList gLog;

QCoro::Task<> slowStep(QString name)
{
    gLog.append(name + QStringLiteral(" begins"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    gLog.append(name + QStringLiteral(" ends"));
}

} // namespace

TEST(AppStartup, EachStepCompletesBeforeTheNextBegins)
{
    gLog.clear();
    std::vector<AppStartup::Step> steps = {
        AppStartup::step(
            QStringLiteral("settings"), [] { gLog.append(QStringLiteral("settings")); }),
        AppStartup::asyncStep(
            QStringLiteral("book"), [] { return slowStep(QStringLiteral("book")); }),
        AppStartup::step(QStringLiteral("not built yet"), {}),
        AppStartup::asyncStep(
            QStringLiteral("window"), [] { return slowStep(QStringLiteral("window")); }),
        AppStartup::step(QStringLiteral("root"), [] { gLog.append(QStringLiteral("root")); }),
    };
    auto task = AppStartup::run(std::move(steps));
    // The synchronous first step has run; the second waits, so nothing after it has started.
    EXPECT_EQ(gLog, (QStringList { QStringLiteral("settings"), QStringLiteral("book begins") }));
    QCoro::waitFor(task);
    EXPECT_EQ(gLog,
        (QStringList { QStringLiteral("settings"), QStringLiteral("book begins"),
            QStringLiteral("book ends"), QStringLiteral("window begins"),
            QStringLiteral("window ends"), QStringLiteral("root") }));
}
