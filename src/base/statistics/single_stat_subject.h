#pragma once

#include "base/records/asset.h"
#include "base/records/book_member.h"
#include "base/records/category.h"
#include "base/records/tag.h"
#include "base/records/tag_group.h"
#include "base/utils/page_args.h"

#include <QString>

#include <optional>

class Database;

// The arguments of "SingleStatPage" as callers and links pass them. The subject is named by
// "filterKey" ("cates", "tags", "tag_group", "members" or "member", "assets"; older callers send
// "filter") and "filterValue" (the id as text, several separated by ","; older: "value"), or by
// "cateId" or "assetId" alone; its record may come along as JSON text under "category", "tag",
// "group", "member" or "asset", so the page needs no lookup. A member may instead be given by
// "bookId", "userId" and "userName". "title" names the subject when its record is not at hand.
struct SingleStatArgs
{
    static constexpr QLatin1StringView kPage { "SingleStatPage" };
    QString filterKey {};
    QString filterValue {};
    QString title {};
    QString category {};
    QString tag {};
    QString group {};
    QString member {};
    QString asset {};
    std::optional<qint64> cateId {};
    std::optional<qint64> assetId {};
    std::optional<qint64> bookId {};
    QString userId {};
    QString userName {};

    // The subject's kind by "filterKey", else by "cateId" or "assetId": "cates", "tags",
    // "tag_group", "members" or "assets"; empty when none is named.
    QString kindKey() const;

    // Only the keys that are set.
    PageArgs toArgs() const;
    // None, with a logged error, for an unknown or mistyped argument, a subject of no known kind,
    // or one given neither by its record nor by an id.
    static std::optional<SingleStatArgs> fromArgs(const PageArgs &args);
};

// The one thing a single-statistics page shows: one category (with its sub-categories), one
// tag, one tag group, one book member or one account. A subject of kind None shows no bills.
struct SingleStatSubject
{
    enum class Kind { None, Category, Tag, TagGroup, Member, Asset };

    Kind kind = Kind::None;
    std::optional<Category> category {};
    std::optional<Tag> tag {};
    std::optional<TagGroup> group {};
    std::optional<BookMember> member {};
    std::optional<Asset> asset {};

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
    SingleStatArgs toPageArgs() const;
    PageArgs toArgs() const { return toPageArgs().toArgs(); }

    // The subject that page arguments name (`SingleStatArgs`). A record not given as JSON is read
    // from `db` (null: the application's database; a tag group with its tags); one that is no
    // longer stored gives kind None.
    static SingleStatSubject of(const SingleStatArgs &args, Database *db, const QString &userId);
    // `SingleStatArgs::fromArgs`, then `of`; none when the arguments are refused.
    static std::optional<SingleStatSubject> fromArgs(
        const PageArgs &args, Database *db, const QString &userId);
};
