#pragma once

#include <QString>
#include <QStringList>

// The values of this build that the code paths using them read from here, never write inline:
// the application's identity as the service knows it, the distribution channel, the constants of
// the signed request identity and of the web-page identity, and the debug user ids.
//
// All values live in app_config.cpp, the one place to change them for another build. The
// request-signature constants and the web identity words prove to the service that a request or
// a web page visit comes from this application: they are never logged, shown or stored.
struct AppConfig
{
    // "4.1.9": the version name (from the project version in CMake).
    QString versionName;
    // 1326: the build number, sent as decimal text.
    int buildNumber = 0;
    // "7": the platform code the service gives this desktop build.
    QString platformCode;
    // "windows": the operating-system family under which the service files this build.
    QString osType;
    // The reverse-domain application identifier, the same wherever it is sent.
    QString applicationId;
    // The distribution channel of this build (header "Mk", web parameter "nxmk").
    QString channel;

    // Signed request identity: an addend of 8 decimal digits and three salts of 20, 7 and
    // 14 characters.
    qint64 requestIdAddend = 0;
    QString requestIdSalt; // 20 characters
    QString requestTokenSalt; // 7 characters
    QString requestIdHashSalt; // 14 characters

    // Web-page identity of the signed-in user: "uid=" + prefix + user id + suffix, and the MD5
    // of word + user id + number word + time. Shared with the service's own web pages.
    QString webUidPrefix; // 4 letters
    QString webUidSuffix; // 2 letters
    QString webSignWord; // 4 letters
    QString webSignNumber; // 4 digits

    // The service's own web domains: only https pages on these domains (or their subdomains)
    // receive the web identity of the signed-in user.
    QStringList ownWebDomains;

    // The outside crash-collection service: the base URL of its log ingestion (https) and the
    // app secret it issued for this application (a UUID text). Empty in builds that send no
    // error logs there; see AppCenterConfigs for the environment that can set them.
    QString crashServiceUrl;
    QString crashServiceSecret;

    // Sign-in through WeChat in the browser: the application's id on the WeChat open platform,
    // that platform's web host (its QR sign-in page is "/connect/qrconnect" there) and the
    // service's relay page, which hands code and state back through the application's link
    // scheme ("nelvox://wechat-auth?code=...&state=...").
    QString weChatAppId;
    QString weChatWebHost;
    QString weChatRelayPage;

    // The 3-character salt that the service shares for the check value of a verification code
    // (MD5 of account + salt + code). Never logged, shown or stored.
    QString verifyCodeSalt;
    // The support team's WeChat contact named where a verification code does not arrive.
    QString supportWeChat;
    // The page that explains why an account was banned.
    QString bannedAccountInfoUrl;
    // Uploaded avatars: the avatar image host (https) and the image-style suffix of its links;
    // the author of the random avatars and his page, credited when a random avatar is offered.
    QString avatarImageHost;
    QString avatarStyleSuffix;
    QString avatarAuthorName;
    QString avatarAuthorUrl;

    // Users for whom the settings show the debug information entry.
    QStringList debugUserIds;

    // The build number as text ("1326").
    QString buildNumberText() const { return QString::number(buildNumber); }

    // The configuration of this build.
    static const AppConfig &current();
};
