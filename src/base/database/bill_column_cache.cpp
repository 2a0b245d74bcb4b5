/*
 * Spares a load of bills from decoding or parsing the same column text again. A look-up tries the
 * latest texts first, then the hash map, and only then does the work. Parsed results that are not
 * kept go into a scratch member, so callers get a reference either way, good until the next call
 * of that kind.
 */
#include "base/database/bill_column_cache.h"

#include "base/records/bill_extra.h"
#include "base/utils/json.h"
#include "base/utils/utf8_text.h"

#include <algorithm>

namespace {

BillColumnCache::Extra columnCacheParseExtra(std::string_view text)
{
    BillColumnCache::Extra parsed;
    // Accepted as holding no data: ok is true while extra stays null.
    if (text == "null" || text == "[]") {
        parsed.ok = true;
        return parsed;
    }
    // With exceptions off, malformed text gives a discarded value, which is no object, so ok stays
    // false.
    const Json map = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!map.is_object())
        return parsed;
    parsed.extra = std::make_shared<const BillExtra>(BillExtra::fromJson(map));
    parsed.billExtra = *parsed.extra;
    parsed.ok = true;
    return parsed;
}

std::optional<QStringList> columnCacheParseImages(std::string_view text)
{
    QStringList images;
    if (text == "[]" || text == "null")
        return images;
    const Json list = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!list.is_array())
        return std::nullopt;
    for (const Json &entry : list) {
        if (entry.is_null())
            continue;
        if (!entry.is_string())
            return std::nullopt;
        images.append(utf8Text(entry.get_ref<const std::string &>()));
    }
    return images;
}

} // namespace

BillColumnCache::BillColumnCache() = default;
BillColumnCache::~BillColumnCache() = default;

QString BillColumnCache::text(std::string_view utf8)
{
    if (utf8.size() > kMaxTextSize)
        return utf8Text(utf8);
    // Looked up even when the map is full: the 4096 texts already kept are still shared.
    if (const auto it = texts_.find(utf8); it != texts_.end())
        return it->second;
    QString text = utf8Text(utf8);
    if (texts_.size() < kMaxEntries)
        texts_.emplace(std::string(utf8), text);
    return text;
}

const QString &BillColumnCache::repeatedText(size_t column, std::string_view utf8)
{
    LastText &last = lastTexts_[column];
    // The set flag tells an unused column from one whose last text was empty.
    if (last.set && last.utf8 == utf8)
        return last.text;
    last.text = text(utf8);
    last.utf8.assign(utf8);
    last.set = true;
    return last.text;
}

template<typename T> const T *BillColumnCache::Recent<T>::find(std::string_view text)
{
    for (size_t i = 0; i < count_; ++i) {
        // A hit at index 2 of A B C gives C A B; the others keep their order.
        if (slots_[i].first == text) {
            // Moved to the front: the next look-up compares it first.
            std::rotate(slots_, slots_ + i, slots_ + i + 1);
            return slots_[0].second;
        }
    }
    return nullptr;
}

template<typename T>
void BillColumnCache::Recent<T>::remember(std::string_view text, const T *parsed)
{
    // With four slots full, A B C D rotates to D A B C, and the new text then overwrites D.
    if (count_ < kSize)
        ++count_;
    // The oldest (or an empty slot) goes to the front and takes the text.
    std::rotate(slots_, slots_ + count_ - 1, slots_ + count_);
    slots_[0].first.assign(text);
    slots_[0].second = parsed;
}

// The map's entries stay where they are when it grows, so recent ones are kept by address.
const BillColumnCache::Extra &BillColumnCache::extra(std::string_view text)
{
    if (const Extra *recent = recentExtras_.find(text))
        return *recent;
    if (const auto it = extras_.find(text); it != extras_.end()) {
        recentExtras_.remember(text, &it->second);
        return it->second;
    }
    Extra parsed = columnCacheParseExtra(text);
    // Up to 1024 bytes are kept. A scratch result is never remembered as recent, because the next
    // one overwrites it at the same address.
    if (text.size() > kMaxTextSize * 4 || extras_.size() >= kMaxEntries) {
        scratchExtra_ = std::move(parsed);
        return scratchExtra_;
    }
    const Extra *kept = &extras_.emplace(std::string(text), std::move(parsed)).first->second;
    recentExtras_.remember(text, kept);
    return *kept;
}

const std::optional<QStringList> &BillColumnCache::images(std::string_view text)
{
    if (const std::optional<QStringList> *recent = recentImages_.find(text))
        return *recent;
    if (const auto it = images_.find(text); it != images_.end()) {
        recentImages_.remember(text, &it->second);
        return it->second;
    }
    // A failed parse is kept too, as an empty optional, so a repeated bad text is not parsed
    // again.
    std::optional<QStringList> parsed = columnCacheParseImages(text);
    if (text.size() > kMaxTextSize * 4 || images_.size() >= kMaxEntries) {
        scratchImages_ = std::move(parsed);
        return scratchImages_;
    }
    const std::optional<QStringList> *kept
        = &images_.emplace(std::string(text), std::move(parsed)).first->second;
    recentImages_.remember(text, kept);
    return *kept;
}
