#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

class Asset;
class Book;
class DateFilter;

// One line of the local diagnostic log of user operations (never sent anywhere). Times are in
// milliseconds since the epoch.
class UserLog : public IBean
{
public:
    qint64 logid = 0;
    QString userid; // "" when nobody was signed in
    qint64 time = 0;
    QString tag;
    QString message;

    // "logid" and "time" must be integers, "message" a text.
    static UserLog fromJson(const Json &map);
    // Server and table form.
    Json toJson() const override;

    // A new line stamped now, for `userId` ("" when nobody is signed in).
    static UserLog newLog(const QString &tag, const QString &message, const QString &userId);

    // The kinds of log lines. A missing value is written as "null".
    static UserLog newSwitchLocation(
        const QString &currentMark, const QString &newMark, const QString &userId);
    static UserLog newClearBudgetLog(
        const QString &bookName, const DateFilter &filter, const QString &userId);
    static UserLog newDeleteAssetLog(const Asset &asset, const QString &userId);
    static UserLog newAssetDiffLog(const Asset &asset, double oldValue, double newValue,
        bool generateDiffBill, const QString &userId);
    static UserLog newImageUploadError(
        const QString &locationMark, const QString &error, const QString &userId);
    static UserLog newClearBookLog(
        const Book *book, qint64 startInSec, qint64 endInSec, const QString &userId);
    static UserLog newAvatarLog(
        const QString &oldAvatar, const QString &newAvatar, const QString &userId);
};
