#pragma once

#include "base/records/bill_extra.h"
#include "base/utils/shared_optional.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// What the rows of one load of bills repeat, read once: the texts of a column (authors, book
// and account names, the most common remarks) shared as one QString, and the "extra" and
// "images" texts parsed once per distinct text (most rows hold the same default extra text).
// Each kind keeps at most kMaxEntries distinct texts; beyond that a text is read anew each
// time, so a load of many distinct texts costs no more than without the cache.
class BillColumnCache
{
public:
    static constexpr size_t kMaxEntries = 4096;
    // Longer texts are not kept: they seldom repeat.
    static constexpr size_t kMaxTextSize = 256; // for an extra or images text: four times that

    // The extra data an "extra" text gives: `ok` false for a text that is not a JSON object
    // (nor "null" or "[]"); else `extra`, null for "null" and "[]", and the same data as the
    // block `billExtra` that every bill of the load with this text shares (a bill that writes
    // into its extra data copies it first).
    struct Extra
    {
        bool ok = false;
        std::shared_ptr<const BillExtra> extra;
        SharedOptional<BillExtra> billExtra;
    };

    BillColumnCache();
    ~BillColumnCache();
    BillColumnCache(const BillColumnCache &) = delete;
    BillColumnCache &operator=(const BillColumnCache &) = delete;

    // QString::fromUtf8 of the text, shared with earlier equal texts. The references below stay
    // valid until the next call of the same kind.
    QString text(std::string_view utf8);
    // The same for a column whose rows mostly repeat the row before's text (an author, a book
    // or account name): compared with the last text of that column (0 to kRepeatColumns - 1)
    // first, which costs less than a lookup. The text stays until the next call for that
    // column.
    static constexpr size_t kRepeatColumns = 8;
    const QString &repeatedText(size_t column, std::string_view utf8);
    // The parsed extra text, as Bill::fromJson reads a row's "extra" text. Throws
    // JsonTypeError as BillExtra::fromJson does (nothing is kept then). The texts of the last
    // few calls are compared first: most rows hold the same default text, and the rows between
    // two of them often repeat one of a few others.
    const Extra &extra(std::string_view text);
    // The images of an "images" text (non-null string entries; "[]" and "null" give an empty
    // list); none for a text that is not a list of strings and nulls.
    const std::optional<QStringList> &images(std::string_view text);

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept
        {
            return std::hash<std::string_view>()(s);
        }
    };
    template<typename T> using Map = std::unordered_map<std::string, T, Hash, std::equal_to<>>;

    // The last few texts of a kind found among the kept parses, the latest first: a repeat
    // costs a comparison rather than hashing the text.
    template<typename T> class Recent
    {
    public:
        static constexpr size_t kSize = 4;
        const T *find(std::string_view text);
        void remember(std::string_view text, const T *parsed);

    private:
        std::pair<std::string, const T *> slots_[kSize];
        size_t count_ = 0;
    };

    struct LastText
    {
        bool set = false;
        std::string utf8;
        QString text;
    };

    Map<QString> texts_;
    LastText lastTexts_[kRepeatColumns];
    // The last extra and images texts looked up with their kept parses.
    Recent<Extra> recentExtras_;
    Recent<std::optional<QStringList>> recentImages_;
    Map<Extra> extras_;
    Map<std::optional<QStringList>> images_;
    Extra scratchExtra_;
    std::optional<QStringList> scratchImages_;
};
