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

// The record of type T written as JSON text, when it parses.
template<typename T> std::optional<T> subjectRecordArg(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        return T::fromJson(Json::parse(text.toStdString()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// `id` when given, else the first of the ids in `fallback`; -1 when neither is a number.
qint64 subjectIdArg(const std::optional<qint64> &id, const QString &fallback)
{
    if (id)
        return *id;
    bool ok = false;
    const qint64 first = fallback.split(QLatin1Char(',')).value(0).toLongLong(&ok);
    return ok ? first : -1;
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

// The stored record of type T that the arguments name: given as JSON text in `json`, else looked
// up by `find` with `id` (or the first of `fallback`'s ids).
template<typename T, typename Find>
std::optional<T> subjectStoredArg(
    const QString &json, const std::optional<qint64> &id, const QString &fallback, Find find)
{
    std::optional<T> record = subjectRecordArg<T>(json);
    if (!record) {
        const qint64 key = subjectIdArg(id, fallback);
        if (key != -1)
            record = find(key);
    }
    return record;
}

} // namespace

QString SingleStatArgs::kindKey() const
{
    if (filterKey == QLatin1String("member"))
        return QStringLiteral("members");
    if (!filterKey.isEmpty())
        return filterKey;
    if (cateId)
        return QStringLiteral("cates");
    if (assetId)
        return QStringLiteral("assets");
    return QString();
}

PageArgs SingleStatArgs::toArgs() const
{
    PageArgs args;
    const auto text = [&args](const char *key, const QString &value) {
        if (!value.isEmpty())
            args.insert(QString::fromLatin1(key), value);
    };
    const auto id = [&args](const char *key, const std::optional<qint64> &value) {
        if (value)
            args.insert(QString::fromLatin1(key), *value);
    };
    text("filterKey", filterKey);
    text("filterValue", filterValue);
    text("title", title);
    text("category", category);
    text("tag", tag);
    text("group", group);
    text("member", member);
    text("asset", asset);
    id("cateId", cateId);
    id("assetId", assetId);
    id("bookId", bookId);
    text("userId", userId);
    text("userName", userName);
    return args;
}

std::optional<SingleStatArgs> SingleStatArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    const auto text = [&reader](const char *key) {
        return reader.textArg(QString::fromLatin1(key)).value_or(QString());
    };
    SingleStatArgs read;
    read.filterKey = text("filterKey");
    const QString olderKey = text("filter");
    if (read.filterKey.isEmpty())
        read.filterKey = olderKey;
    read.filterValue = text("filterValue");
    const QString olderValue = text("value");
    if (read.filterValue.isEmpty())
        read.filterValue = olderValue;
    read.title = text("title");
    read.category = text("category");
    read.tag = text("tag");
    read.group = text("group");
    read.member = text("member");
    read.asset = text("asset");
    read.cateId = reader.longArg(QStringLiteral("cateId"));
    read.assetId = reader.longArg(QStringLiteral("assetId"));
    read.bookId = reader.longArg(QStringLiteral("bookId"));
    read.userId = text("userId");
    read.userName = text("userName");

    const QString kind = read.kindKey();
    const bool byValue = !read.filterValue.isEmpty();
    if (kind == QLatin1String("cates")) {
        if (read.category.isEmpty() && !read.cateId && !byValue)
            reader.missing(QStringLiteral("filterValue"));
    } else if (kind == QLatin1String("tags")) {
        if (read.tag.isEmpty() && !byValue)
            reader.missing(QStringLiteral("filterValue"));
    } else if (kind == QLatin1String("tag_group")) {
        if (read.group.isEmpty() && !byValue)
            reader.missing(QStringLiteral("filterValue"));
    } else if (kind == QLatin1String("members")) {
        if (read.member.isEmpty() && read.userId.isEmpty() && !byValue)
            reader.missing(QStringLiteral("userId"));
    } else if (kind == QLatin1String("assets")) {
        if (read.asset.isEmpty() && !read.assetId && !byValue)
            reader.missing(QStringLiteral("filterValue"));
    } else {
        reader.invalid(QStringLiteral("filterKey"),
            kind.isEmpty() ? QStringLiteral("is missing")
                           : QString(QStringLiteral("names no subject: ") + kind));
    }
    if (!reader.accept())
        return std::nullopt;
    return read;
}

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

SingleStatArgs SingleStatSubject::toPageArgs() const
{
    SingleStatArgs args;
    switch (kind) {
    case Kind::Category:
        args.filterKey = QStringLiteral("cates");
        args.filterValue = QString::number(category->id.value_or(-1));
        args.category = subjectJsonText(category->toJson());
        break;
    case Kind::Tag:
        args.filterKey = QStringLiteral("tags");
        args.filterValue = tag->id;
        args.tag = subjectJsonText(tag->toJson());
        break;
    case Kind::TagGroup: {
        args.filterKey = QStringLiteral("tag_group");
        args.filterValue = group->id;
        // The group's JSON form leaves its tags out: they go along as a list.
        Json json = group->toJson();
        Json tags = Json::array();
        for (const Tag &tag : group->tags.value_or(QList<Tag>()))
            tags.push_back(tag.toJson());
        json["tags"] = tags;
        args.group = subjectJsonText(json);
        break;
    }
    case Kind::Member:
        args.filterKey = QStringLiteral("members");
        args.filterValue = member->id;
        args.member = subjectJsonText(member->toJson());
        break;
    case Kind::Asset:
        args.filterKey = QStringLiteral("assets");
        args.filterValue = QString::number(asset->assetId);
        args.asset = subjectJsonText(asset->toJson());
        break;
    case Kind::None:
        return args;
    }
    args.title = name();
    return args;
}

std::optional<SingleStatSubject> SingleStatSubject::fromArgs(
    const PageArgs &args, Database *db, const QString &userId)
{
    const std::optional<SingleStatArgs> read = SingleStatArgs::fromArgs(args);
    if (!read)
        return std::nullopt;
    return of(*read, db, userId);
}

SingleStatSubject SingleStatSubject::of(
    const SingleStatArgs &args, Database *db, const QString &userId)
{
    const QString key = args.kindKey();
    const QString &value = args.filterValue;

    if (key == QLatin1String("cates")) {
        const std::optional<Category> category = subjectStoredArg<Category>(args.category,
            args.cateId, value, [db](qint64 id) { return CategoryDao(db).findById(id); });
        return category ? ofCategory(*category) : SingleStatSubject();
    }
    if (key == QLatin1String("tags")) {
        std::optional<Tag> tag = subjectRecordArg<Tag>(args.tag);
        const QString id = value.split(QLatin1Char(',')).value(0);
        if (!tag && !id.isEmpty())
            tag = TagDao(db).findById(id);
        if (!tag && !id.isEmpty()) {
            // A tag not stored here still lists its bills by id.
            tag = Tag();
            tag->id = id;
            tag->name = args.title;
        }
        return tag ? ofTag(*tag) : SingleStatSubject();
    }
    if (key == QLatin1String("tag_group")) {
        std::optional<TagGroup> group = subjectRecordArg<TagGroup>(args.group);
        if (!group && !value.isEmpty()) {
            group = TagGroupDao(db).findById(value);
            if (group)
                group->tags = TagDao(db).listByGroupId(userId, group->id);
        }
        return group ? ofTagGroup(*group) : SingleStatSubject();
    }
    if (key == QLatin1String("members")) {
        std::optional<BookMember> member = subjectRecordArg<BookMember>(args.member);
        if (!member) {
            const QString id = args.userId.isEmpty() ? value : args.userId;
            if (id.isEmpty())
                return SingleStatSubject();
            member = BookMember(
                args.bookId.value_or(-1), id, args.userName.isEmpty() ? args.title : args.userName);
        }
        return ofMember(*member);
    }
    if (key == QLatin1String("assets")) {
        const std::optional<Asset> asset = subjectStoredArg<Asset>(
            args.asset, args.assetId, value, [db](qint64 id) { return AssetDao(db).findById(id); });
        return asset ? ofAsset(*asset) : SingleStatSubject();
    }
    return SingleStatSubject();
}
