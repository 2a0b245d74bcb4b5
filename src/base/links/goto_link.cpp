/*
 * Sorts a link text by its scheme into a target, web or plain link, and splits a target's query
 * into decoded pairs. param and hasParam scan those pairs in order, so the first of several equal
 * names wins.
 */
#include "base/links/goto_link.h"

#include <QUrl>

namespace {

// Query components are form-encoded: "+" is a blank, "%xx" an escaped byte of UTF-8.
QString decodeComponent(QString text)
{
    // Has to come before the percent-decoding: "a%2Bb+c" becomes "a%2Bb c", then "a+b c". In the
    // other order the escaped plus would turn into a blank too.
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QList<QPair<QString, QString>> parseQuery(const QString &query)
{
    QList<QPair<QString, QString>> out;
    const QStringList parts = query.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // An entry without a name is dropped, one without "=" keeps its name with an empty value:
        // "a=1&=2&b" gives a with "1" and b with nothing.
        if (eq == 0)
            continue;
        if (eq < 0)
            out.append({ decodeComponent(part), QString(QLatin1String("")) });
        else
            out.append({ decodeComponent(part.left(eq)), decodeComponent(part.mid(eq + 1)) });
    }
    return out;
}

} // namespace

QString GotoLink::param(const QString &name) const
{
    for (const auto &p : params) {
        if (p.first == name)
            return p.second;
    }
    return {};
}

bool GotoLink::hasParam(const QString &name) const
{
    for (const auto &p : params) {
        if (p.first == name)
            return true;
    }
    return false;
}

GotoLink GotoLink::parse(const QString &link)
{
    GotoLink out;
    out.text = link;
    if (link.isNull())
        return out;
    const QUrl url(link, QUrl::TolerantMode);
    const QString scheme = url.isValid() ? url.scheme().toLower() : QString();
    if (scheme == QLatin1String("nxgoto")) {
        out.kind = Kind::Target;
        out.target = url.path(QUrl::FullyDecoded).remove(QLatin1Char('/'));
        // The query stays encoded until it is split; decoded earlier, a "%26" inside a value would
        // act as a separator.
        out.params = parseQuery(url.query(QUrl::FullyEncoded));
        return out;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        out.kind = Kind::Web;
        return out;
    }
    out.kind = Kind::Plain;
    out.target = link;
    return out;
}
