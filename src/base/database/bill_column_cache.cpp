#include "base/database/bill_column_cache.h"

#include "base/records/bill_extra.h"
#include "base/utils/json.h"
#include "base/utils/utf8_text.h"

namespace {

BillColumnCache::Extra columnCacheParseExtra(std::string_view text)
{
    BillColumnCache::Extra parsed;
    if (text == "null" || text == "[]") {
        parsed.ok = true;
        return parsed;
    }
    const Json map = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!map.is_object())
        return parsed;
    parsed.extra = std::make_shared<const BillExtra>(BillExtra::fromJson(map));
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
    if (const auto it = texts_.find(utf8); it != texts_.end())
        return it->second;
    QString text = utf8Text(utf8);
    if (texts_.size() < kMaxEntries)
        texts_.emplace(std::string(utf8), text);
    return text;
}

QString BillColumnCache::repeatedText(size_t column, std::string_view utf8)
{
    LastText &last = lastTexts_[column];
    if (last.set && last.utf8 == utf8)
        return last.text;
    last.text = text(utf8);
    last.utf8.assign(utf8);
    last.set = true;
    return last.text;
}

// The map's entries stay where they are when it grows, so the last one found can be kept by
// address.
const BillColumnCache::Extra &BillColumnCache::extra(std::string_view text)
{
    if (lastExtra_ && lastExtraText_ == text)
        return *lastExtra_;
    if (const auto it = extras_.find(text); it != extras_.end()) {
        lastExtra_ = &it->second;
        lastExtraText_.assign(text);
        return it->second;
    }
    Extra parsed = columnCacheParseExtra(text);
    if (text.size() > kMaxTextSize * 4 || extras_.size() >= kMaxEntries) {
        scratchExtra_ = std::move(parsed);
        return scratchExtra_;
    }
    lastExtra_ = &extras_.emplace(std::string(text), std::move(parsed)).first->second;
    lastExtraText_.assign(text);
    return *lastExtra_;
}

const std::optional<QStringList> &BillColumnCache::images(std::string_view text)
{
    if (lastImages_ && lastImagesText_ == text)
        return *lastImages_;
    if (const auto it = images_.find(text); it != images_.end()) {
        lastImages_ = &it->second;
        lastImagesText_.assign(text);
        return it->second;
    }
    std::optional<QStringList> parsed = columnCacheParseImages(text);
    if (text.size() > kMaxTextSize * 4 || images_.size() >= kMaxEntries) {
        scratchImages_ = std::move(parsed);
        return scratchImages_;
    }
    lastImages_ = &images_.emplace(std::string(text), std::move(parsed)).first->second;
    lastImagesText_.assign(text);
    return *lastImages_;
}
