/*
 * Builds, reads and writes lines of the operation log. Each factory for one kind of line joins its
 * values into a plain text and hands it with a fixed tag to newLog, which sets the id, the time
 * and the user for all of them. A new kind of line therefore needs only its tag and its text.
 */
#include "base/records/user_log.h"

#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/records/filter/date_filter.h"
#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"

#include <QRandomGenerator>

namespace {

QString orNull(const QString &text)
{
    // Only a null text is replaced; an empty one stays empty, so the log tells the two apart.
    return text.isNull() ? QStringLiteral("null") : text;
}

} // namespace

UserLog UserLog::fromJson(const Json &map)
{
    // There is no None result as in the other records: a map without "logid", "time" or "message"
    // fails.
    JsonReader r(map, "UserLog");
    UserLog log;
    log.logid = r.requireInt("logid");
    log.userid = r.text("userid");
    log.time = r.requireInt("time");
    log.tag = r.text("tag");
    log.message = r.requireText("message");
    return log;
}

Json UserLog::toJson() const
{
    Json json = Json::object();
    json["logid"] = logid;
    json["userid"] = jsonText(userid);
    json["time"] = time;
    json["tag"] = jsonText(tag);
    json["message"] = jsonText(message);
    return json;
}

UserLog UserLog::newLog(const QString &tag, const QString &message, const QString &userId)
{
    const qint64 now = Clock::nowMs();
    UserLog log;
    // Adds 0 to 9999, so lines made in the same millisecond seldom share an id. The id can thus
    // run up to 9999 ahead of the clock, and only time gives the moment itself.
    log.logid = now + QRandomGenerator::global()->bounded(10000);
    log.time = now;
    log.userid = userId.isNull() ? QStringLiteral("") : userId;
    log.tag = tag;
    log.message = message;
    return log;
}

UserLog UserLog::newSwitchLocation(
    const QString &currentMark, const QString &newMark, const QString &userId)
{
    // A new mark that is null or empty becomes "Empty", while only a null old mark is replaced, by
    // "null". With both null the text is "old=null;new=Empty".
    return newLog(QStringLiteral("SwitchLocation"),
        QStringLiteral("old=") + orNull(currentMark) + QStringLiteral(";new=")
            + (newMark.isEmpty() ? QStringLiteral("Empty") : newMark),
        userId);
}

UserLog UserLog::newClearBudgetLog(
    const QString &bookName, const DateFilter &filter, const QString &userId)
{
    return newLog(QStringLiteral("ClearBudget"),
        QStringLiteral("book=") + orNull(bookName) + QStringLiteral(",date=") + filter.getValue(),
        userId);
}

UserLog UserLog::newDeleteAssetLog(const Asset &asset, const QString &userId)
{
    return newLog(QStringLiteral("AssetDelete"),
        QStringLiteral("name=") + orNull(asset.name) + QStringLiteral(";id=ass")
            + QString::number(asset.assetId) + QStringLiteral(";money=")
            + doubleToString(asset.money),
        userId);
}

UserLog UserLog::newAssetDiffLog(const Asset &asset, double oldValue, double newValue,
    bool generateDiffBill, const QString &userId)
{
    // The difference is new minus old, so going from 100 to 80 logs a negative one.
    return newLog(QStringLiteral("AssetDiff"),
        QStringLiteral("name=") + orNull(asset.name) + QStringLiteral(";id=ass")
            + QString::number(asset.assetId) + QStringLiteral(";oldValue=")
            + doubleToString(oldValue) + QStringLiteral(";newValue=") + doubleToString(newValue)
            + QStringLiteral(";generateDiffBill=")
            + (generateDiffBill ? QStringLiteral("true") : QStringLiteral("false"))
            + QStringLiteral(";diff=") + doubleToString(Decimal::sub(newValue, oldValue)),
        userId);
}

UserLog UserLog::newImageUploadError(
    const QString &locationMark, const QString &error, const QString &userId)
{
    return newLog(QStringLiteral("ImageUploadError"),
        QStringLiteral("location=") + orNull(locationMark) + QStringLiteral(";error=")
            + orNull(error),
        userId);
}

UserLog UserLog::newClearBookLog(
    const Book *book, qint64 startInSec, qint64 endInSec, const QString &userId)
{
    // The book may be null, so each use tests it first; the text then begins
    // "book=null;id=bkknull". Start and end are in seconds, unlike the log line's own time.
    return newLog(QStringLiteral("ClearBook"),
        QStringLiteral("book=") + (book ? orNull(book->name) : QStringLiteral("null"))
            + QStringLiteral(";id=bkk")
            + (book ? QString::number(book->bookId) : QStringLiteral("null"))
            + QStringLiteral(";start=") + time2DateTime(startInSec) + QStringLiteral(";end=")
            + time2DateTime(endInSec),
        userId);
}

UserLog UserLog::newAvatarLog(
    const QString &oldAvatar, const QString &newAvatar, const QString &userId)
{
    // The new avatar follows on a second line without a key of its own.
    return newLog(QStringLiteral("ChangeAvatar"),
        QStringLiteral("old=") + orNull(oldAvatar) + QStringLiteral("\r\n") + orNull(newAvatar),
        userId);
}
