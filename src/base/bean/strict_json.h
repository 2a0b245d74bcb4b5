#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

// Strict readers of optional members: an absent key or null gives none, a value of another
// kind throws JsonTypeError naming the key.
namespace strict_json {

std::optional<QString> optText(const Json &json, const char *key);
std::optional<qint64> optInt64(const Json &json, const char *key);
std::optional<int> optInt(const Json &json, const char *key);
Json textOrNull(const std::optional<QString> &text);

} // namespace strict_json
