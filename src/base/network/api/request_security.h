#pragma once

#include <QString>
#include <QtGlobal>

// The signed request identity of the "Reqidv2" and "Tok" headers, made anew for every request.
// The constants (an addend and three salts) come from the build configuration (`AppConfig`) and
// are never logged.
class RequestSecurity
{
public:
    // md5(package id + N + area + action + 20-character salt), N = now in milliseconds + build
    // number + addend, as a decimal integer.
    static QString buildRequestId(
        int buildNumber, const QString &packageId, const QString &area, const QString &action);
    // md5(request id + 7-character salt + area + H + action), H = md5(request id + 14-character
    // salt).
    static QString buildRequestToken(
        const QString &requestId, const QString &area, const QString &action);
};
