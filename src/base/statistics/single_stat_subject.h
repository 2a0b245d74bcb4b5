#pragma once

#include "base/records/asset.h"
#include "base/records/book_member.h"
#include "base/records/category.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"

#include <QString>
#include <QVariantMap>

#include <optional>

class Database;

// The one thing a single-statistics page shows: one category (with its sub-categories), one
// tag, one tag group, one book member or one account. A subject of kind None shows no bills.
struct SingleStatSubject
{
    enum class Kind { None, Category, Tag, TagGroup, Member, Asset };

    Kind kind = Kind::None;
    std::optional<Category> category;
    std::optional<Tag> tag;
    std::optional<TagGroup> group;
    std::optional<BookMember> member;
    std::optional<Asset> asset;

    static SingleStatSubject ofCategory(const Category &category);
    static SingleStatSubject ofTag(const Tag &tag);
    static SingleStatSubject ofTagGroup(const TagGroup &group);
    static SingleStatSubject ofMember(const BookMember &member);
    static SingleStatSubject ofAsset(const Asset &asset);

    // The type of the category of a category page (0 expense, 1 income); none for other kinds.
    std::optional<int> singleCategoryType() const;
    // The subject's name ("" when it has none).
    QString name() const;

    // The page arguments that open "SingleStatPage" on this subject: "filterKey" (the filter's
    // key: "cates", "tags", "tag_group", "members" or "assets"), "filterValue" (the id as text),
    // "title" (the name), and the record itself as JSON text under "category", "tag", "group",
    // "member" or "asset", so the page needs no lookup.
    QVariantMap toArgs() const;

    // The subject of page arguments. Besides `toArgs`'s form it reads the older forms callers
    // still send: "filter"/"value" for "filterKey"/"filterValue", "cateId", "assetId", and a
    // member as "filterKey" "member" with "bookId", "userId" and "userName". A record not given
    // as JSON is read from `db` (null: the application's database; a tag group with its tags); an unknown or missing one gives
    // kind None.
    static SingleStatSubject fromArgs(const QVariantMap &args, Database *db, const QString &userId);
};
