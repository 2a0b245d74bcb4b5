/*
 * Describes a tag's holder by the tag's id and name, without figures.
 */
#include "base/records/stat/tag_stat.h"

QString TagStat::toString() const
{
    return QStringLiteral("TagStat:tagId=") + tag.id + QStringLiteral(" name=") + tag.name;
}
