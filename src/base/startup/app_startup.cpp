/*
 * Runs a list of named steps one after the other as a coroutine, gathers the errors of those that
 * throw, and reports them in a second pass. step and asyncStep bring plain and asynchronous
 * functions into the same task-returning form, so run awaits both alike. The process-wide tablet
 * flag and the hand-over of the session to the services that need it are kept here too.
 */
#include "base/startup/app_startup.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/budget/home_budget_entry.h"
#include "base/crash/app_center/app_center_error_uploader.h"
#include "base/crash/catcher.h"
#include "base/database/db_provider.h"
#include "base/homeactive/home_activity_provider.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/handled_errors.h"

#include <QDebug>

#include <exception>

namespace {

bool gTablet = false;

// Being a coroutine, it stores an exception from `run` in its task, and the co_await in
// AppStartup::run throws it again, just as for an asynchronous step.
QCoro::Task<> ready(std::function<void()> run)
{
    run();
    co_return;
}

} // namespace

AppStartup::Step AppStartup::step(QString name, std::function<void()> run)
{
    // An empty function must stay empty: wrapped in the lambda it would look runnable, and calling
    // it would throw instead of being skipped.
    if (!run)
        return Step { std::move(name), {} };
    return Step { std::move(name), [run = std::move(run)] { return ready(run); } };
}

AppStartup::Step AppStartup::asyncStep(QString name, std::function<QCoro::Task<>()> run)
{
    return Step { std::move(name), std::move(run) };
}

QCoro::Task<std::vector<AppStartup::Failure>> AppStartup::run(std::vector<Step> steps)
{
    std::vector<Failure> failures;
    for (const Step &s : steps) {
        if (!s.run) {
            qDebug().noquote() << "start-up: skipped" << s.name;
            continue;
        }
        qDebug().noquote() << "start-up:" << s.name;
        std::exception_ptr error;
        try {
            // The call itself is inside the try as well, since a plain function may throw before
            // it returns a task.
            co_await s.run();
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            Failure failure { s.name, Catcher::describe(error) };
            qWarning().noquote() << "=====start-up step" << failure.step
                                 << "failed, going on without it:" << failure.error;
            failures.push_back(std::move(failure));
        }
    }
    // Reported only now: the crash upload that sends handled errors is installed by the last
    // step, and a failure of an earlier step must reach it too.
    for (const Failure &failure : failures) {
        // A report that throws a std::exception is only logged, so the failures after it still get
        // their turn.
        try {
            HandledErrors::report(
                QStringLiteral("start-up step \"%1\" failed: %2").arg(failure.step, failure.error));
        } catch (const std::exception &e) {
            qWarning() << "=====start-up failure not reported:" << e.what();
        }
    }
    co_return failures;
}

bool AppStartup::isTabletDevice()
{
    return gTablet;
}

void AppStartup::setTabletDevice(bool tablet)
{
    gTablet = tablet;
}

void AppStartup::installSession(UserSession &session)
{
    BookManager::bookManager().setSession(session);
    setDataSyncerV2Session(session, AccountManager::accountManager());
    setHomeActivityProviderSession(session);
    setHomeBudgetSession(session);
    AppCenterErrorUploader::setSession(&session);
}

void AppStartup::installDatabaseUser()
{
    // A function is handed over rather than an id read now, so a sign-in after this call is still
    // seen.
    DBProvider::instance().setUserIdSource(
        [] { return AccountManager::accountManager().getLoginUserId(); });
}
