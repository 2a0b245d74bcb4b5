#pragma once

#include "base/records/tag.h"

#include <QList>

// A named group of tags.
class TagGroup : public IBean
{
public:
    QString id;
    QString name;
    QString userid;
    std::optional<qint64> bookId;
    qint64 sort = 0;
    qint64 createtime = 0;
    std::optional<QList<Tag>> tags; // read only ("tags"), in the order received

    // None for null or a map without "id" or "name". "tags" must be a list of objects or null
    // (null gives an empty list); entries that give no tag are dropped.
    static std::optional<TagGroup> fromJson(const Json &map);
    // "id", "name", "bookid", "userid", "sort", "createtime"; the tags are not written.
    Json toJson() const override;
};
