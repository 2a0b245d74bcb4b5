#include "base/statistics/single_stat_subject.h"

#include "base/database/asset_dao.h"
#include "base/database/category_dao.h"
#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/utils/json.h"

#include <exception>

namespace {

QString subjectJsonText(const Json &json)
{
    return QString::fromStdString(json.dump());
}

// The record of type T written as JSON text under `key`, when it parses.
template<typename T> std::optional<T> subjectRecordArg(const QVariantMap &args, const char *key)
{
    const QString text = args.value(QString::fromLatin1(key)).toString();
    if (text.isEmpty())
        return std::nullopt;
    try {
        return T::fromJson(Json::parse(text.toStdString()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString subjectTextArg(const QVariantMap &args, const char *key, const char *older)
{
    const QString value = args.value(QString::fromLatin1(key)).toString();
    return value.isEmpty() ? args.value(QString::fromLatin1(older)).toString() : value;
}

qint64 subjectIdArg(const QVariantMap &args, const char *key, const QString &fallback)
{
    bool ok = false;
    const QVariant value = args.value(QString::fromLatin1(key));
    qint64 id = value.isValid() ? value.toLongLong(&ok) : -1;
    if (!ok)
        id = fallback.split(QLatin1Char(',')).value(0).toLongLong(&ok);
    return ok ? id : -1;
}

// A subject of `kind` on `record`, kept in its `field`.
template<typename T>
SingleStatSubject subjectOf(
    SingleStatSubject::Kind kind, std::optional<T> SingleStatSubject::*field, const T &record)
{
    SingleStatSubject subject;
    subject.kind = kind;
    subject.*field = record;
    return subject;
}

// The stored record of type T that the arguments name: given as JSON text under `recordKey`,
// else looked up by `find` with the id under `idKey` (or the first of `fallback`'s ids).
template<typename T, typename Find>
std::optional<T> subjectStoredArg(const QVariantMap &args, const char *recordKey, const char *idKey,
    const QString &fallback, Find find)
{
    std::optional<T> record = subjectRecordArg<T>(args, recordKey);
    if (!record) {
        const qint64 id = subjectIdArg(args, idKey, fallback);
        if (id != -1)
            record = find(id);
    }
    return record;
}

} // namespace

SingleStatSubject SingleStatSubject::ofCategory(const Category &category)
{
    return subjectOf(Kind::Category, &SingleStatSubject::category, category);
}

SingleStatSubject SingleStatSubject::ofTag(const Tag &tag)
{
    return subjectOf(Kind::Tag, &SingleStatSubject::tag, tag);
}

SingleStatSubject SingleStatSubject::ofTagGroup(const TagGroup &group)
{
    return subjectOf(Kind::TagGroup, &SingleStatSubject::group, group);
}

SingleStatSubject SingleStatSubject::ofMember(const BookMember &member)
{
    return subjectOf(Kind::Member, &SingleStatSubject::member, member);
}

SingleStatSubject SingleStatSubject::ofAsset(const Asset &asset)
{
    return subjectOf(Kind::Asset, &SingleStatSubject::asset, asset);
}

std::optional<int> SingleStatSubject::singleCategoryType() const
{
    if (kind == Kind::Category && category)
        return category->type;
    return std::nullopt;
}

QString SingleStatSubject::name() const
{
    switch (kind) {
    case Kind::Category:
        return category ? category->name : QString();
    case Kind::Tag:
        return tag ? tag->name : QString();
    case Kind::TagGroup:
        return group ? group->name : QString();
    case Kind::Member:
        return member ? member->name : QString();
    case Kind::Asset:
        return asset ? asset->name : QString();
    case Kind::None:
        break;
    }
    return QString();
}

QVariantMap SingleStatSubject::toArgs() const
{
    QVariantMap args;
    switch (kind) {
    case Kind::Category:
        args[QStringLiteral("filterKey")] = QStringLiteral("cates");
        args[QStringLiteral("filterValue")] = QString::number(category->id.value_or(-1));
        args[QStringLiteral("category")] = subjectJsonText(category->toJson());
        break;
    case Kind::Tag:
        args[QStringLiteral("filterKey")] = QStringLiteral("tags");
        args[QStringLiteral("filterValue")] = tag->id;
        args[QStringLiteral("tag")] = subjectJsonText(tag->toJson());
        break;
    case Kind::TagGroup: {
        args[QStringLiteral("filterKey")] = QStringLiteral("tag_group");
        args[QStringLiteral("filterValue")] = group->id;
        // The group's JSON form leaves its tags out: they go along as a list.
        Json json = group->toJson();
        Json tags = Json::array();
        for (const Tag &tag : group->tags.value_or(QList<Tag>()))
            tags.push_back(tag.toJson());
        json["tags"] = tags;
        args[QStringLiteral("group")] = subjectJsonText(json);
        break;
    }
    case Kind::Member:
        args[QStringLiteral("filterKey")] = QStringLiteral("members");
        args[QStringLiteral("filterValue")] = member->id;
        args[QStringLiteral("member")] = subjectJsonText(member->toJson());
        break;
    case Kind::Asset:
        args[QStringLiteral("filterKey")] = QStringLiteral("assets");
        args[QStringLiteral("filterValue")] = QString::number(asset->assetId);
        args[QStringLiteral("asset")] = subjectJsonText(asset->toJson());
        break;
    case Kind::None:
        return args;
    }
    args[QStringLiteral("title")] = name();
    return args;
}

SingleStatSubject SingleStatSubject::fromArgs(
    const QVariantMap &args, Database *db, const QString &userId)
{
    QString key = subjectTextArg(args, "filterKey", "filter");
    const QString value = subjectTextArg(args, "filterValue", "value");
    if (key.isEmpty() && args.contains(QStringLiteral("cateId")))
        key = QStringLiteral("cates");
    if (key.isEmpty() && args.contains(QStringLiteral("assetId")))
        key = QStringLiteral("assets");

    if (key == QLatin1String("cates")) {
        const std::optional<Category> category = subjectStoredArg<Category>(
            args, "category", "cateId", value, [db](qint64 id) { return CategoryDao(db).findById(id); });
        return category ? ofCategory(*category) : SingleStatSubject();
    }
    if (key == QLatin1String("tags")) {
        std::optional<Tag> tag = subjectRecordArg<Tag>(args, "tag");
        const QString id = value.split(QLatin1Char(',')).value(0);
        if (!tag && !id.isEmpty())
            tag = TagDao(db).findById(id);
        if (!tag && !id.isEmpty()) {
            // A tag not stored here still lists its bills by id.
            tag = Tag();
            tag->id = id;
            tag->name = args.value(QStringLiteral("title")).toString();
        }
        return tag ? ofTag(*tag) : SingleStatSubject();
    }
    if (key == QLatin1String("tag_group")) {
        std::optional<TagGroup> group = subjectRecordArg<TagGroup>(args, "group");
        if (!group && !value.isEmpty()) {
            group = TagGroupDao(db).findById(value);
            if (group)
                group->tags = TagDao(db).listByGroupId(userId, group->id);
        }
        return group ? ofTagGroup(*group) : SingleStatSubject();
    }
    if (key == QLatin1String("members") || key == QLatin1String("member")) {
        std::optional<BookMember> member = subjectRecordArg<BookMember>(args, "member");
        if (!member) {
            QString id = args.value(QStringLiteral("userId")).toString();
            if (id.isEmpty())
                id = value;
            if (id.isEmpty())
                return SingleStatSubject();
            member = BookMember(args.value(QStringLiteral("bookId"), -1).toLongLong(), id,
                args.value(QStringLiteral("userName"), args.value(QStringLiteral("title"))).toString());
        }
        return ofMember(*member);
    }
    if (key == QLatin1String("assets")) {
        const std::optional<Asset> asset = subjectStoredArg<Asset>(
            args, "asset", "assetId", value, [db](qint64 id) { return AssetDao(db).findById(id); });
        return asset ? ofAsset(*asset) : SingleStatSubject();
    }
    return SingleStatSubject();
}
