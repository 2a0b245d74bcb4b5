/*
 * Reads a banner activity from JSON, writes it back and tells whether its time has come. Reading
 * does not validate, so an incomplete map still gives an activity; toJson is where one without id,
 * title or link is turned away.
 */
#include "base/records/home_activity.h"

#include "base/records/json_reader.h"
#include "base/utils/clock.h"

HomeActivity HomeActivity::fromJson(const std::optional<Json> &map)
{
    HomeActivity activity;
    if (!map || map->is_null())
        return activity;
    JsonReader r(*map, "HomeActivity");
    activity.id = r.text("id");
    activity.title = r.text("title");
    activity.desc = r.text("desc");
    activity.gototitle = r.text("gototitle");
    activity.gotoLink = r.text("goto");
    activity.start = r.intOr("start", 0);
    activity.end = r.intOr("end", 0);
    return activity;
}

std::optional<Json> HomeActivity::toJson() const
{
    if (!validate())
        return std::nullopt;
    Json json = Json::object();
    json["id"] = jsonText(id);
    json["title"] = jsonText(title);
    json["goto"] = jsonText(gotoLink);
    json["start"] = start;
    json["end"] = end;
    json["desc"] = jsonText(desc);
    json["gototitle"] = jsonText(gototitle);
    return json;
}

bool HomeActivity::validate() const
{
    return !id.isEmpty() && !title.isEmpty() && !gotoLink.isEmpty();
}

bool HomeActivity::notExpired() const
{
    const qint64 now = Clock::nowSeconds();
    // Both times are in seconds, like the clock value; an activity left at 0 and 0 counts as
    // expired.
    return start <= now && now <= end;
}

QString HomeActivity::getRemoveKey(const QString &activityId)
{
    // The id is part of the key, so closing one banner leaves the others showing.
    return QStringLiteral("home_activity_rm_") + activityId;
}
