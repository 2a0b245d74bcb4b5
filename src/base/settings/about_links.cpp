/*
 * Carries out the about group's follow and rating actions and reports them as log uploads: the
 * follow action waits for its upload, while the declined rating is handed off without waiting.
 */
#include "base/settings/about_links.h"

#include "base/crash/crash_kit_handler.h"
#include "base/utils/json.h"
#include "base/utils/open_url.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>

namespace about_links {

QCoro::Task<> gotoXHS(QString link)
{
    const bool opened = openUrl(link, false);
    // A browser that did not open is reported as well, as "=false".
    co_await CrashKitHandler::uploadLog(kFollowLogKind,
        QStringLiteral("gotoXHS:success=")
            + (opened ? QStringLiteral("true") : QStringLiteral("false")));
}

QCoro::Task<> gotoAppStoreScore()
{
    co_return;
}

void logGotoAppStoreScore()
{
    Json params = Json::object();
    params["platform"] = nullptr;
    params["yesorno"] = "no";
    whenDone(CrashKitHandler::uploadLog(kScoreLogKind, QString(), std::move(params)),
        QCoreApplication::instance(), [] {});
}

} // namespace about_links
