/*
 * Keeps the chosen tags free of repeated ids and gives them out as one tag or as ids in order of
 * choice.
 */
#include "base/records/filter/tags_filter.h"

TagsFilter TagsFilter::newSingle(const Tag &tag)
{
    TagsFilter filter(true);
    filter.add(tag);
    return filter;
}

void TagsFilter::add(const Tag &tag)
{
    if (single_) {
        tags_ = { tag };
        return;
    }
    // Ids alone decide: a tag with a held id is dropped even if its name differs.
    for (const Tag &t : tags_)
        if (t.id == tag.id)
            return;
    tags_.append(tag);
}

void TagsFilter::addAll(const QList<Tag> &tags)
{
    tags_.clear();
    if (tags.isEmpty())
        return;
    if (single_) {
        tags_.append(tags.first());
        return;
    }
    // Going through add skips repeated ids, so ids 5, 7, 5 leave 5, 7.
    for (const Tag &t : tags)
        add(t);
}

std::optional<Tag> TagsFilter::getSingle() const
{
    if (tags_.isEmpty())
        return std::nullopt;
    return tags_.first();
}

QStringList TagsFilter::getTagIds() const
{
    QStringList ids;
    for (const Tag &t : tags_)
        ids.append(t.id);
    return ids;
}
