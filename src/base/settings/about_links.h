#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The small actions of the settings page's about group that other pages use too.
namespace about_links {

// The log kinds these actions report under.
inline const QString kFollowLogKind = QStringLiteral("open_xhs");
inline const QString kScoreLogKind = QStringLiteral("open_appstore_score");

// Opens the service's profile page `link` in the browser as it is (no client query), then
// reports the attempt ("gotoXHS:success=true" or "=false") and completes when the report has
// been sent or has failed.
QCoro::Task<> gotoXHS(QString link);

// The app-store rating action; the desktop build has no store page to rate on, so it completes
// at once and does nothing.
QCoro::Task<> gotoAppStoreScore();

// Reports that the rating was declined ({"platform": null, "yesorno": "no"}); nobody waits for
// the report, which logs its own failure.
void logGotoAppStoreScore();

} // namespace about_links
