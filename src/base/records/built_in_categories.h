#pragma once

#include "base/records/category.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The categories a signed-out run's default book starts with when it has none of a bill kind
// and the server cannot give any: a short fixed list per kind (0 expense, 1 income), first-level
// categories with sub-categories, each with a message key for its name and a glyph of the
// Material Icons font for its icon. They are stored like the server's default categories (not
// editable) and give way to the server's list when it comes.
//
// Ids: every entry has a fixed id in a range of its own, far above any id the server gives
// (kFirstId + 1000 * kind + the entry's number, numbers never reused), so a stored row or a
// bill's category id tells by itself that it is built in and which entry it is.
//
// Names: a row holds its name in the display language it was last written in; the stored rows
// are renamed when the language changes. Matching against the server's list uses the entry's
// names in both languages, whatever a row holds.
//
// Icons: a built-in row's icon is kGlyphPrefix followed by the glyph's ligature; the server's
// icons are addresses, so the two never mix.
class BuiltInCategories
{
public:
    static constexpr qint64 kFirstId = 9'000'000'000'000'000'000;
    static constexpr qint64 kLastId = kFirstId + 9'999;
    static constexpr auto kGlyphPrefix = "glyph:";

    static bool isBuiltIn(qint64 id) { return id >= kFirstId && id <= kLastId; }
    static bool isBuiltIn(const std::optional<qint64> &id) { return id && isBuiltIn(*id); }

    // The built-in categories of `type` as stored for `userId`'s default book (-1): first-level
    // categories in order, each holding its sub-categories; names in the display language; not
    // editable. Empty for a type other than 0 and 1.
    static QList<Category> list(int type, const QString &userId);
    // Every built-in id (both kinds, both levels).
    static QList<qint64> allIds();
    // The built-in ids of `type` in list order, each parent before its sub-categories.
    static QList<qint64> idsOfType(int type);

    // The name of a built-in id in the display language; empty when `id` is not built in.
    static QString name(qint64 id);
    // The names of a built-in id in English and in Chinese; empty when `id` is not built in.
    static QStringList names(qint64 id);
    // The built-in parent of a built-in sub-category; none for a first-level one or another id.
    static std::optional<qint64> parentOf(qint64 id);
    // The bill kind of a built-in id; none for another id.
    static std::optional<int> typeOf(qint64 id);

    // The ligature of an icon in the glyph form ("glyph:restaurant" gives "restaurant"); empty
    // for any other icon, such as the server's addresses.
    static QString glyphOf(const QString &icon);
};
