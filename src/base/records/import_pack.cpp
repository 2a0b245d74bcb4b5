/*
 * Reads what the server reports about imported files and import sources. ImportPack::fromJson
 * drives most of it: it hands each bill to ImportBill::fromJson, the file facts to ImportPackInfo
 * and the name lists to parseToList. JsonReader does the lookups and kind checks along the way.
 */
#include "base/records/import_pack.h"

#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/color_hex.h"
#include "base/utils/functions.h"
#include "base/utils/utf8_text.h"

namespace {

// The text form of a value sent where a text is expected: a text unchanged, a number in its
// usual digits ("12", "12.5"), anything else as compact JSON.
QString textForm(const Json &v)
{
    // Dumped as JSON, a text would gain quotes, so its characters are taken directly.
    if (v.is_string())
        return utf8Text(v.get_ref<const std::string &>());
    // An integer is not a float here: 12 goes on to jsonDump and gives "12", while 12.5 is
    // formatted by doubleToString.
    if (v.is_number_float())
        return doubleToString(v.get<double>());
    return jsonDump(v);
}

} // namespace

std::optional<ImportPackInfo> ImportPackInfo::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "ImportPackInfo");
    ImportPackInfo info;
    info.name = r.text("name");
    return info;
}

QList<Tag> ImportBill::parseTags(const QString &tagstr, const QString &id)
{
    QList<Tag> tags;
    // Splitting keeps empty pieces, so "a##b" gives three tags, the middle one without a name.
    const QStringList pieces = tagstr.split(QLatin1Char('#'));
    tags.reserve(pieces.size());
    for (const QString &piece : pieces) {
        Tag t;
        t.id = id;
        t.name = piece;
        t.sort = 0;
        t.status = Tag::kStatusNormal;
        t.createtime = 0;
        t.updatetime = 0;
        // The text colour is derived from tagColor, so the two fields agree.
        t.tagColor = QColor::fromRgba(kTagColor);
        t.color = colorToHex(*t.tagColor);
        tags.append(t);
    }
    return tags;
}

ImportBill ImportBill::fromJson(const Json &map)
{
    const JsonReader r(map, "ImportBill");
    ImportBill b;
    b.id = r.requireInt("id");
    b.userid = r.requireText("userid");
    b.type = int(r.requireInt("type"));
    // The remark may be of any kind: 12 becomes "12" and true becomes "true". When missing or
    // null, the bill keeps its default.
    if (const Json *remark = r.find("remark"); remark && !remark->is_null())
        b.remark = textForm(*remark);
    b.money = r.numberOr("money", 0);
    b.status = int(r.lenientInt("status", kStatusSynced));
    b.cateid = r.lenientInt("cateid", -1);
    b.time = r.requireTime("time");
    b.createtime = r.lenientTime("createtime");
    b.updatetime = r.lenientTime("updatetime");
    b.descinfo = r.text("descinfo");
    b.fromact = r.text("fromact");
    b.targetact = r.text("targetact");
    if (const auto extra = r.nested("extra"))
        b.extra = BillExtra::fromJson(*extra);
    b.catename = r.text("catename");
    const QString tagstr = r.text("tagstr");
    // An empty text has to be skipped, since splitting it would still give one piece and so a
    // nameless tag. The shared id is the present time in milliseconds plus one, as text.
    if (!tagstr.isEmpty())
        b.tagList = parseTags(tagstr, QString::number(Clock::nowMs() + 1));
    return b;
}

QStringList ImportPack::parseToList(const Json &map, const char *key)
{
    const JsonReader r(map, "ImportPack");
    QStringList out;
    const Json *v = r.find(key);
    if (!v || v->is_null())
        return out;
    // Other kinds must be refused before the loop, because iterating a JSON object would quietly
    // yield its values.
    if (!v->is_array())
        r.fail(key, "a list", *v);
    for (const Json &entry : *v) {
        if (!entry.is_null())
            out.append(textForm(entry));
    }
    return out;
}

std::optional<ImportPack> ImportPack::fromJson(const Json &map)
{
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "ImportPack");
    ImportPack p;
    p.id = r.lenientInt("id", -1);
    p.name = r.text("name");
    p.time = r.optTime("time");
    p.count = r.intOr("count", 0);
    p.spendCount = r.optInt("spend_count");
    p.incomeCount = r.optInt("income_count");
    p.transferCount = r.optInt("transfer_count");
    r.optInt("baoxiao_count"); // read for its kind only
    p.newAccounts = parseToList(map, "new_accounts");
    // Each entry's kind is checked before ImportBill reads its fields, so a wrong entry is
    // reported under "billlist". If the reader returns no list, the pack holds an empty one.
    p.billlist = r.list<ImportBill>("billlist", JsonReader::NullList::Empty,
                      [&r](const Json &entry) -> std::optional<ImportBill> {
                          if (!entry.is_object())
                              r.fail("billlist", "a list of objects", entry);
                          return ImportBill::fromJson(entry);
                      })
                     .value_or(QList<ImportBill>());
    p.newSpendCates = parseToList(map, "new_spend_cates");
    p.newIncomeCates = parseToList(map, "new_income_cates");
    parseToList(map, "new_tags"); // read for its kind only
    // Info stays unset when the reader finds no object under the key.
    if (const auto info = r.objectOrNull("info"))
        p.info = ImportPackInfo::fromJson(*info);
    return p;
}

std::optional<ImportPlatform> ImportPlatform::fromJson(const Json &map)
{
    // Null gives no platform, whereas an object without an id still gives one with its id unset.
    if (map.is_null())
        return std::nullopt;
    const JsonReader r(map, "ImportPlatform");
    ImportPlatform p;
    p.id = r.optInt("id");
    p.name = r.text("name");
    p.icon = r.text("icon");
    return p;
}
