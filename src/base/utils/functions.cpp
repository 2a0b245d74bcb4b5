/*
 * Holds independent helpers for ids, digests, keys and texts. Only generateId carries state of its
 * own from call to call, in one mutex-guarded record for the whole process.
 */
#include "base/utils/functions.h"

#include "base/utils/clock.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QRandomGenerator>
#include <QUuid>

#include <charconv>
#include <cmath>
#include <mutex>

namespace {

constexpr qint64 kIdLowBase = 100000;
constexpr qint64 kIdLowSpan = 100000;

// Read and written only under `mutex`. The -1 in `lastMs` means no id was made yet, so the first
// call starts a new millisecond.
struct IdState
{
    std::mutex mutex;
    qint64 lastMs = -1;
    qint64 firstLow = 0; // the random start of the current millisecond
    qint64 usedInMs = 0; // ids made in the current millisecond
};

IdState &idState()
{
    static IdState state;
    return state;
}

} // namespace

qint64 generateId()
{
    IdState &state = idState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    qint64 ms = Clock::nowMs();
    if (ms < state.lastMs)
        ms = state.lastMs; // the clock went back: stay on the last millisecond used
    // After borrowing, `lastMs` is ahead of the clock; the test above then holds later calls on
    // the borrowed millisecond until the clock catches up.
    if (ms == state.lastMs && state.usedInMs >= kIdLowSpan)
        ms = state.lastMs + 1; // every number of this millisecond is taken: borrow the next one
    if (ms != state.lastMs) {
        state.lastMs = ms;
        state.firstLow = static_cast<qint64>(
            QRandomGenerator::global()->bounded(static_cast<quint32>(kIdLowSpan)));
        state.usedInMs = 0;
    }
    // Wraps within the span: with `firstLow` 99999 the first id ends in 199999 and the second in
    // 100000.
    const qint64 low = (state.firstLow + state.usedInMs) % kIdLowSpan;
    ++state.usedInMs;
    // The low part stays below 1000000, so it never carries into the time digits.
    return ms * 1000000 + kIdLowBase + low;
}

QString md5_encode(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString getFileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // A path that ends in "/" gives an empty text.
    return slash < 0 ? path : path.mid(slash + 1);
}

QString generateUploadFileKey(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::Id128);
}

bool strEquals(const QString &a, const QString &b)
{
    // Qt's == treats a null and an empty text as equal, so null needs its own test.
    if (a.isNull() || b.isNull())
        return false;
    return a == b;
}

bool textIsEmpty(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString getCategoryFirstChar(const QString &name)
{
    if (name.isEmpty()) {
        qDebug() << "getCategoryFirstChar: empty category name";
        return QStringLiteral("-");
    }
    // A character such as an emoji takes two UTF-16 units; cutting after one would leave an
    // invalid half.
    if (name.size() >= 2 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate())
        return name.left(2);
    return name.left(1);
}

QString doubleToString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    // Zero must be handled before the range test below, which would send it to the exponent style.
    // Since -0.0 equals 0, only signbit tells them apart.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    const double magnitude = std::fabs(value);
    char buffer[64];
    std::to_chars_result result {};
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        result
            = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        // "1e+21" and "1.5e-7": no zero padding of the exponent.
        QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
        const qsizetype e = text.indexOf(u'e');
        // Skips the "e" and its sign: "1.5e-07" gives the exponent "07", which is cut to "7", and
        // the result is "1.5e-7".
        QString exponent = text.mid(e + 2);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        return text.left(e + 2) + exponent;
    }
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}
