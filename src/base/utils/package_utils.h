#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The application's identity as the server, crash reports and web pages see it. Every value but
// the application name comes from the build configuration (`AppConfig`).
struct PackageInfo
{
    QString appName; // as the platform reports it for the running program
    QString packageName; // the application identifier
    QString version; // "4.1.9"
    QString buildNumber; // "1326"
    QString buildSignature; // always empty
};

class PackageUtils
{
public:
    static PackageInfo getPackageInfoCompat();
    // The distribution channel of this build.
    static QString getMarket();

    // `url` with the client query "&nxclient=nelvox&nxvc=1326&os=7" added: directly when the
    // address already has a "?", else after a "?" (so the query then begins "?&"). A fragment
    // ("#part") stays at the end, after the query.
    static QString beautyWebUrl(const QString &url);

    // The web parameters by which the service's pages recognise the application, in order:
    // nxclient, os, nxmk, nxvc, nxpkg.
    static const QList<QPair<QString, QString>> &webParams();

    // The identification text for the user agent of an in-app web view that loads `target`:
    // ";key=value" for every web parameter, then ";", the identity part, and ";". The identity
    // part (the signed-in user's id and a time-stamped proof) is written only for https pages
    // of the service's own domains and only while `signedInUserId` is not empty; every other
    // page gets the text of a signed-out user, which ends in ";;". A web view must ask again
    // for every page it navigates to. Callers pass their session's `userId()`.
    static QString getWebViewUserAgent(const QUrl &target, const QString &signedInUserId);

    // True for an https address whose host is one of the service's own web domains or a
    // subdomain of one.
    static bool isOwnWebPage(const QUrl &url);

    // Whether the settings show the debug information entry to the signed-in user ("" when
    // nobody is signed in).
    static bool showDebugInfo(const QString &signedInUserId);
};
