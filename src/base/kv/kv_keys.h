#pragma once

#include <QString>

// Builders of composite settings keys.
class KVKeys
{
public:
    // The refresh stamp of a book's categories of one bill type: "refresh_cate_<book>_<type>".
    static QString getCategoryRefreshTime(qint64 bookId, int type)
    {
        return QStringLiteral("refresh_cate_%1_%2").arg(bookId).arg(type);
    }
};
