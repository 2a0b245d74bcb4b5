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

bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

bool english()
{
    S::current(); // loads the display language when nothing has yet
    return MessageCatalog::selectedLanguage() == MessageCatalog::Language::English;
}

} // namespace

QString withParentheses(const QString &text, const QString &inner)
{
    if (!english()) {
        // Full-width brackets beside a Chinese character; a code, sign or name of Latin letters
        // keeps the plain ones ("CNY(¥)").
        const bool han = (!text.isEmpty() && isHan(text.back()))
            || (!inner.isEmpty() && (isHan(inner.front()) || isHan(inner.back())));
        return han ? text + u'\uFF08' + inner + u'\uFF09' : text + u'(' + inner + u')';
    }
    const bool blank = !text.isEmpty() && !text.back().isSpace();
    return text + (blank ? QStringLiteral(" (") : QStringLiteral("(")) + inner + u')';
}

QString joinList(const QStringList &items)
{
    return items.join(english() ? QStringLiteral(", ") : QStringLiteral("\uFF0C"));
}
