#include "base/intl/text_join.h"

#include "base/intl/message_catalog.h"
#include "base/intl/s.h"

#include <algorithm>
#include <iterator>

namespace {

// The comma, the enumeration comma and the full stop, plain and full width.
constexpr char16_t kStops[] = { u',', u'\uFF0C', u'\u3001', u'.', u'\u3002' };

bool opensWithStop(const QString &part)
{
    return !part.isEmpty() && std::ranges::find(kStops, part.front().unicode()) != std::end(kStops);
}

} // namespace

QString joinWords(const QStringList &parts)
{
    QString line;
    for (const QString &part : parts) {
        const bool joined = line.isEmpty() || line.back().isSpace() || part.isEmpty()
            || part.front().isSpace() || opensWithStop(part);
        if (!joined)
            line += u' ';
        line += part;
    }
    return line;
}

namespace {

bool english()
{
    S::current(); // loads the display language when nothing has yet
    return MessageCatalog::selectedLanguage() == MessageCatalog::Language::English;
}

} // namespace

QString withParentheses(const QString &text, const QString &inner)
{
    if (!english()) // Chinese takes the full-width brackets, whatever stands inside
        return text + u'\uFF08' + inner + u'\uFF09';
    const bool blank = !text.isEmpty() && !text.back().isSpace();
    return text + (blank ? QStringLiteral(" (") : QStringLiteral("(")) + inner + u')';
}

QString joinList(const QStringList &items)
{
    return items.join(english() ? QStringLiteral(", ") : QStringLiteral("\uFF0C"));
}
