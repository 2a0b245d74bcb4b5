/*
 * Parses a notice and decides whether it is due. The showing count lives in KV under the notice
 * id, so a freshly parsed notice with the same id continues the old count. isEnable only reads
 * that count; unless markShow follows a showing, the limit is never reached.
 */
#include "base/remote_config/config_kit_notice.h"

#include "base/kv/kv.h"
#include "base/records/json_reader.h"
#include "base/utils/clock.h"

std::optional<ConfigKitNotice> ConfigKitNotice::fromJson(const Json &map)
{
    if (!map.is_object() || map.empty())
        return std::nullopt;
    const JsonReader r(map, "ConfigKitNotice");
    for (const char *key : { "noticeId", "title", "content", "startTime", "endTime" }) {
        if (r.isNull(key))
            return std::nullopt;
    }
    ConfigKitNotice notice;
    notice.noticeId = r.requireText("noticeId");
    notice.title = r.requireText("title");
    notice.content = r.requireText("content");
    notice.startTime = r.requireInt("startTime");
    notice.endTime = r.requireInt("endTime");
    notice.maxShowCount = r.intOr("maxShowCount", 1);
    notice.gotoUrl = r.text("gotoUrl");
    notice.gotoTitle = r.text("gotoTitle");
    notice.readRange(r);
    return notice;
}

bool ConfigKitNotice::isEnable(qint64 buildNumber) const
{
    if (!inBuildRange(buildNumber))
        return false;
    const qint64 now = Clock::nowSeconds();
    if (now < startTime || now > endTime)
        return false;
    // With maxShowCount 1, a count of 0 passes; after one markShow, 1 < 1 fails.
    return showCount() < maxShowCount;
}

void ConfigKitNotice::markShow() const
{
    KV::saveSysInt(getShowCountKey(), showCount() + 1);
}

qint64 ConfigKitNotice::showCount() const
{
    try {
        return KV::getSysInt(getShowCountKey(), 0);
    } catch (const KvTypeError &) {
        // A stored value of another kind counts as no showings, so the next markShow saves 1.
        return 0;
    }
}

QString ConfigKitNotice::getShowCountKey() const
{
    return QStringLiteral("configkit_notice_count_") + noticeId;
}
