/*
 * Trims before testing for blank and for length, so outer spaces never count and a text of exactly
 * `maxLength` units passes.
 */
#include "base/utils/form_utils.h"

std::optional<QString> validateInput(const QString &text,
    const std::optional<QString> &emptyMessage, const QString &tooLongMessage, int maxLength)
{
    if (emptyMessage && text.isEmpty())
        return emptyMessage;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return emptyMessage;
    if (trimmed.size() > maxLength)
        return tooLongMessage;
    return std::nullopt;
}
