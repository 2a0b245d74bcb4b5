/*
 * Turns bills into CSV rows of 18 columns and writes them through a QSaveFile, so the target file
 * only appears or changes when the commit succeeds. A bill is first reduced to plain values, then
 * one template walks the columns in title order and hands each to a sink, which either appends
 * escaped UTF-8 bytes to a shared buffer or collects unescaped strings. The calls go open, append,
 * commit. The open file is the state that links them: a failure drops it, and later appends and
 * commits then return false. Texts that repeat across rows are escaped once, in the constructor.
 */
#include "base/exporting/csv_exporter.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/texts/record_texts.h"
#include "base/utils/device_utils.h"
#include "base/utils/functions.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/utf8_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Rows are gathered to about this many bytes before they are written.
constexpr qsizetype kWriteChunk = 2 << 20;

// Whether the UTF-8 bytes come back unchanged from `utf8Text(bytes).toUtf8()`: well-formed
// (no overlong form, no surrogate, nothing above U+10FFFF) and without a noncharacter, which
// are left to Qt. Mostly ASCII, checked eight bytes at a time.
bool wellFormedUtf8(std::string_view text)
{
    // Unsigned bytes are needed for the range tests below: with a signed char, a lead byte such as
    // 0xC3 would compare as negative.
    const auto *c = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *end = c + text.size();
    while (c != end) {
        if (end - c >= 8) {
            quint64 word;
            // Copied with memcpy because the text may start at any address. The mask tests the top
            // bit of all eight bytes at once; if one is set, a single character is decoded below
            // and the fast path is tried again.
            std::memcpy(&word, c, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                c += 8;
                continue;
            }
        }
        const unsigned char lead = *c;
        if (lead < 0x80) {
            ++c;
            continue;
        }
        int size = 0;
        char32_t code = 0;
        // The lead byte gives the length and the top bits of the code. 0xC0 and 0xC1 are left out
        // because they could only start overlong forms of ASCII, and 0xF5 upwards because it would
        // pass U+10FFFF. A stray continuation byte (0x80 to 0xBF) is refused here too.
        if (lead >= 0xC2 && lead <= 0xDF) {
            size = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            size = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            size = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (end - c < size)
            return false;
        for (int i = 1; i < size; ++i) {
            if ((c[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. For C3 A9: the lead leaves 0x03, then (0x03 <<
            // 6) | 0x29 gives 0xE9, "é".
            code = (code << 6) | (c[i] & 0x3F);
        }
        // Two-byte forms need no test here, since the lead 0xC2 already starts at U+0080. E0 80
        // 80, for one, decodes to 0 and is caught as overlong.
        const bool overlong = (size == 3 && code < 0x800) || (size == 4 && code < 0x10000);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        // The mask ignores the lowest bit and the plane, so it matches the last two codes of each
        // plane: U+FFFE, U+FFFF, U+1FFFE, U+1FFFF and so on.
        const bool nonCharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
        if (overlong || surrogate || code > 0x10FFFF || nonCharacter)
            return false;
        c += size;
    }
    return true;
}

// Appends `text` as UTF-8, as QString::toUtf8 writes it (a lone surrogate: through Qt).
void appendUtf16(std::string &out, QStringView text)
{
    const size_t start = out.size();
    // Room for the worst case, so the loop writes through a raw pointer without checks: one UTF-16
    // unit gives at most three bytes, and a surrogate pair (two units) gives four. The surplus is
    // cut off at the end.
    out.resize(start + size_t(text.size()) * 3);
    char *o = out.data() + start;
    const char16_t *c = text.utf16();
    const char16_t *end = c + text.size();
    for (; c != end; ++c) {
        const char16_t u = *c;
        if (u < 0x80) {
            *o++ = char(u);
        } else if (u < 0x800) {
            *o++ = char(0xC0 | (u >> 6));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *o++ = char(0xE0 | (u >> 12));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c + 1 != end && QChar::isLowSurrogate(c[1])) {
            // A pair is one character of four bytes: D83D DE00 becomes U+1F600, written F0 9F 98
            // 80. The extra step of `c` skips the low half, which the loop would otherwise meet as
            // a lone surrogate.
            const char32_t code = QChar::surrogateToUcs4(u, c[1]);
            ++c;
            *o++ = char(0xF0 | (code >> 18));
            *o++ = char(0x80 | ((code >> 12) & 0x3F));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
        } else {
            // Drops what was written of this text and converts the whole of it again, so that the
            // replacement of a lone surrogate is Qt's own. What stood in `out` before `start` is
            // kept.
            out.resize(start);
            const QByteArray bytes = text.toUtf8();
            out.append(bytes.constData(), size_t(bytes.size()));
            return;
        }
    }
    out.resize(size_t(o - out.data()));
}

// The byte twin of CsvExporter::opensAsFormula; the two sets of characters must stay the same, or
// a cell would be written differently by appendCell and appendField.
bool opensAsFormulaByte(char first)
{
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t'
        || first == '\r';
}

// The text cell `text` appended to `out` as UTF-8 under the formula and quoting rules of
// CsvExporter::appendField, applied to its bytes (the characters those rules look at are ASCII,
// which never occur inside a multi-byte character). The bytes go in first, as they are; the
// rare cell that needs an apostrophe or quotes is then rewritten in place.
void appendCell(std::string &out, const CsvText &text)
{
    const size_t start = out.size();
    if (!text.isUtf8) {
        appendUtf16(out, text.utf16);
    } else if (wellFormedUtf8(text.utf8)) {
        out.append(text.utf8);
    } else {
        const QByteArray bytes = utf8Text(text.utf8).toUtf8();
        out.append(bytes.constData(), size_t(bytes.size()));
    }
    // An empty cell stays empty, without quotes. The return also guards `bytes.front()` below,
    // which needs at least one byte.
    if (out.size() == start)
        return;
    const std::string_view bytes(out.data() + start, out.size() - start);
    const bool formula = opensAsFormulaByte(bytes.front());
    bool quoted = false;
    for (const char c : bytes) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            quoted = true;
            break;
        }
    }
    // Without quotes the cell stays where it is and at most gains the apostrophe: =A1 becomes
    // '=A1.
    if (!quoted) {
        if (formula)
            out.insert(start, 1, '\'');
        return;
    }
    // A copy is needed because the rewritten cell grows over the bytes it is read from. The
    // apostrophe goes inside the quotes, so that it is the first character once a reader has
    // removed them: =A,"B" becomes "'=A,""B""".
    const std::string raw = out.substr(start);
    out.resize(start);
    out += '"';
    if (formula)
        out += '\'';
    for (const char c : raw) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Must look for the same four characters as the loop in appendCell.
bool needsQuotes(const QString &field)
{
    const char16_t *c = reinterpret_cast<const char16_t *>(field.constData());
    const char16_t *end = c + field.size();
    for (; c != end; ++c) {
        if (*c == u',' || *c == u'"' || *c == u'\r' || *c == u'\n')
            return true;
    }
    return false;
}

// The amount columns: the shortest round-trip text, "12.0" for whole amounts.
QString amountText(double value)
{
    return doubleToString(value);
}

// Fields of a file's row, as UTF-8: `text` under the quoting rule, `plain` for a text that
// never needs quotes (ids, times, amounts, fixed words).
struct RowSink
{
    std::string &out;
    bool first = true;

    // Called before each field, empty ones included, so that a blank column still gets its comma
    // and the later columns keep their places. `first` starts true in each new sink, hence one
    // sink per row.
    void separate()
    {
        if (!first)
            out += ',';
        first = false;
    }
    void text(const CsvText &field)
    {
        separate();
        appendCell(out, field);
    }
    // The bytes were escaped by the constructor and are copied as they are; passing them through
    // appendCell again would double their quotes.
    void cell(const CsvExporter::FixedCell &field)
    {
        separate();
        out += field.bytes;
    }
    // Skips the formula rule as well as the quoting: a negative amount is written as -12.0,
    // without an apostrophe, and stays a number.
    void plain(QStringView field)
    {
        separate();
        appendUtf16(out, field);
    }
    void plain(QLatin1StringView field)
    {
        separate();
        out.append(field.data(), size_t(field.size()));
    }
};

// Has the same calls as RowSink, so that fieldsOf serves both, but stores each field as its bare
// text, with neither quotes nor apostrophe. It copies each view, as the buffers behind them are
// reused.
struct ListSink
{
    QStringList &out;

    void text(const CsvText &field) { out.append(field.toString()); }
    void cell(const CsvExporter::FixedCell &field) { out.append(field.text); }
    template<typename View> void plain(View field) { out.append(field.toString()); }
};

// The flag texts of `extra` (see CsvExporter::parseBillFlag).
QString flagText(const BillExtra *extra, bool chineseMain)
{
    if (!extra)
        return QStringLiteral("");
    // The case of both flags must be tested first; either single test would otherwise take it and
    // lose the other flag.
    const bool notCount = extra->isHasFlag(BillExtra::kFlagNotCount);
    const bool notBudget = extra->isHasFlag(BillExtra::kFlagNotBudget);
    if (notCount && notBudget)
        return chineseMain ? QStringLiteral("不计收支&预算") : QStringLiteral("nc&nb");
    if (notCount)
        return chineseMain ? QStringLiteral("不计收支") : QStringLiteral("nc");
    if (notBudget)
        return chineseMain ? QStringLiteral("不计预算") : QStringLiteral("nb");
    return QStringLiteral("");
}

// The reimbursement source, else the refund source; 0 for neither.
qint64 sourceBillOf(const BillExtra *extra)
{
    if (!extra)
        return 0;
    // Only positive ids count as a source. With both set the reimbursement wins: bxsid 7 and
    // refundsid 9 give 7.
    if (extra->bxsid > 0)
        return extra->bxsid;
    return extra->refundsid > 0 ? extra->refundsid : 0;
}

// "nx" and the id's digits, in `buffer`.
QLatin1StringView wrappedId(qint64 id, char (&buffer)[24])
{
    buffer[0] = 'n';
    buffer[1] = 'x';
    // The 24 bytes hold the longest case: two letters, a sign and 19 digits make 22. The returned
    // view points into `buffer` and is valid only until that is written again.
    const std::to_chars_result end = std::to_chars(buffer + 2, buffer + sizeof buffer, id);
    return QLatin1StringView(buffer, end.ptr - buffer);
}

// The amount as `doubleToString` writes it, in `buffer` (its usual range without allocating).
QLatin1StringView amountIn(double value, char (&buffer)[64], QByteArray &fallback)
{
    const double magnitude = std::fabs(value);
    // Zero, non-finite values and very small or large magnitudes go to doubleToString, whose text
    // is kept alive by `fallback`.
    if (std::isfinite(value) && value != 0 && magnitude >= 1e-6 && magnitude < 1e21) {
        // Two bytes are held back for the ".0" that may follow. 12 is written as "12" and becomes
        // "12.0"; 12.5 already has its point and stays.
        const std::to_chars_result end
            = std::to_chars(buffer, buffer + sizeof buffer - 2, value, std::chars_format::fixed);
        char *last = end.ptr;
        if (std::find(buffer, last, '.') == last) {
            *last++ = '.';
            *last++ = '0';
        }
        return QLatin1StringView(buffer, last - buffer);
    }
    fallback = amountText(value).toLatin1();
    return QLatin1StringView(fallback);
}

// "yyyy-MM-dd HH:mm:ss" of the local time `seconds`, in `buffer`; years outside 0..9999 go
// through `fallback`.
QLatin1StringView dateTimeIn(qint64 seconds, char (&buffer)[19], QByteArray &fallback)
{
    // The result views either `buffer` or `fallback`, so the caller must keep both while using it.
    const LocalZone::Wall wall = LocalZone::wallOf(seconds);
    // The three parts from one conversion of the day number (each getter converts it again).
    int year = 0;
    int month = 0;
    int day = 0;
    wall.date.getDate(&year, &month, &day);
    if (year < 0 || year > 9999) {
        fallback = (wall.date.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("00:00:00"))
                       .toLatin1();
        return QLatin1StringView(fallback);
    }
    char *out = buffer;
    const auto two = [&out](int value) {
        *out++ = char('0' + value / 10);
        *out++ = char('0' + value % 10);
    };
    // Each part is written as two digits with leading zeros, the year as two halves: 2024 gives 20
    // and 24. A secondOfDay of 45296 gives 12, 34 and 56. Together with the separators this fills
    // exactly 19 characters, with no terminating zero.
    two(year / 100);
    two(year % 100);
    *out++ = '-';
    two(month);
    *out++ = '-';
    two(day);
    *out++ = ' ';
    two(wall.secondOfDay / 3600);
    *out++ = ':';
    two(wall.secondOfDay / 60 % 60);
    *out++ = ':';
    two(wall.secondOfDay % 60);
    return QLatin1StringView(buffer, 19);
}

} // namespace

// Collects the settings and session data once, so that all rows of an export use the same values
// even if a setting changes while it runs.
CsvExportContext CsvExportContext::current(const UserSession &session)
{
    CsvExportContext context;
    context.signedInUserId = session.userId();
    if (context.signedInUserId.isNull())
        context.signedInUserId = QStringLiteral("");
    if (const std::optional<User> user = session.user(); user && session.signedIn())
        context.signedInUserName = user->name.isNull() ? QStringLiteral("") : user->name;
    context.baseCurrency = MoneySettings::current().getBaseCurrency();
    context.chineseMain = DeviceUtils::isChineseMain();
    context.imageHost = ImageHostConfig::imageHost();
    // A type missing from this list gets no title of its own; fieldsOf then writes `otherTitle`
    // for it.
    for (int type :
        { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer, Bill::kTypeCreditRepay,
            Bill::kTypeDebtReceive, Bill::kTypeBaoxiao, Bill::kTypeDebtBorrow, Bill::kTypeDebtLend,
            Bill::kTypeDebtRepay, Bill::kTypeInterestSpend, Bill::kTypeInterestIncome,
            Bill::kTypeRefund, Bill::kTypeBaoxiaoRecord })
        context.typeTitles.insert(type, RecordTexts::billTitle(type, nullptr, -1, false));
    context.otherTitle = S::current().bill_type_other();
    return context;
}

CsvExporter::CsvExporter(QString filePath, CsvExportContext context)
    : filePath_(std::move(filePath))
    , context_(std::move(context))
{
    // Keeps each repeated text in both forms the sinks need: the bare text for ListSink, the
    // escaped bytes for RowSink.
    const auto fixed = [](const QString &text) {
        FixedCell cell { text.isNull() ? QStringLiteral("") : text, {} };
        appendCell(cell.bytes, cell.text);
        return cell;
    };
    for (auto it = context_.typeTitles.cbegin(); it != context_.typeTitles.cend(); ++it)
        typeCells_.insert(it.key(), fixed(it.value()));
    otherCell_ = fixed(context_.otherTitle);
    baseCurrencyCell_ = fixed(context_.baseCurrency);
    userNameCell_ = fixed(context_.signedInUserName);
}

// The order here is the contract for fieldsOf, which emits its fields by position; a column added
// or moved must change in both.
QStringList CsvExporter::getCsvTitle()
{
    return { QStringLiteral("ID"), QStringLiteral("时间"), QStringLiteral("分类"),
        QStringLiteral("二级分类"), QStringLiteral("类型"), QStringLiteral("金额"),
        QStringLiteral("币种"), QStringLiteral("账户1"), QStringLiteral("账户2"),
        QStringLiteral("备注"), QStringLiteral("已报销"), QStringLiteral("手续费"),
        QStringLiteral("优惠券"), QStringLiteral("记账者"), QStringLiteral("账单标记"),
        QStringLiteral("标签"), QStringLiteral("账单图片"), QStringLiteral("关联账单") };
}

QString CsvExporter::wrapBillId(qint64 id)
{
    return QStringLiteral("nx") + QString::number(id);
}

QString CsvExporter::getSourceBillId(const Bill &bill)
{
    const qint64 source = sourceBillOf(bill.extra ? &*bill.extra : nullptr);
    return source > 0 ? wrapBillId(source) : QStringLiteral("");
}

QString CsvExporter::parseUserName(const Bill &bill) const
{
    // A name stored with the bill goes first, the signed-in user's is the substitute for his own
    // bills, and others stay blank. fieldsOf applies the same order.
    if (!bill.userName.isEmpty())
        return bill.userName;
    if (bill.userid == context_.signedInUserId)
        return context_.signedInUserName;
    return QStringLiteral("");
}

QString CsvExporter::parseBillFlag(const Bill &bill, bool chineseMain)
{
    return flagText(bill.extra ? &*bill.extra : nullptr, chineseMain);
}

QString CsvExporter::parseTags(const Bill &bill)
{
    QString out = QStringLiteral("");
    if (!bill.tagList)
        return out;
    bool first = true;
    for (const Tag &tag : *bill.tagList) {
        if (!first)
            out += u'#';
        out += tag.name;
        first = false;
    }
    return out;
}

QString CsvExporter::parseRealImageUrls(const Bill &bill) const
{
    return bill.images ? imageUrls(*bill.images) : QStringLiteral("");
}

QString CsvExporter::imageUrls(const QStringList &images) const
{
    QString out = QStringLiteral("");
    bool first = true;
    for (const QString &key : images) {
        const QString url = Bill::getImageUrls(key, false, context_.imageHost);
        // Skipped before the comma is added and without clearing `first`, so a key without a URL
        // leaves no empty entry: of three keys with the middle one blank, two URLs and one comma
        // remain.
        if (url.isEmpty())
            continue;
        if (!first)
            out += u',';
        out += url;
        first = false;
    }
    return out;
}

QString CsvExporter::time2DateTime(qint64 seconds)
{
    char buffer[19];
    QByteArray fallback;
    return dateTimeIn(seconds, buffer, fallback).toString();
}

bool CsvExporter::opensAsFormula(const QString &field)
{
    if (field.isEmpty())
        return false;
    const QChar first = field.front();
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t'
        || first == u'\r';
}

void CsvExporter::appendField(QString &out, const QString &field)
{
    // A text a spreadsheet would take for a formula is kept a text by a leading apostrophe.
    const bool formula = opensAsFormula(field);
    if (!needsQuotes(field)) {
        if (formula)
            out += u'\'';
        out += field;
        return;
    }
    out += u'"';
    if (formula)
        out += u'\'';
    for (QChar c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

QString CsvText::toString() const
{
    if (isUtf8)
        return utf8Text(utf8);
    return utf16.isNull() ? QStringLiteral("") : utf16.toString();
}

// The category, extra and image pointers refer into `bill` and are null where it has none, so the
// values must not outlive it.
CsvBillValues CsvExporter::valuesOf(const Bill &bill) const
{
    CsvBillValues values;
    values.id = bill.id;
    values.time = bill.time;
    values.type = bill.type;
    values.money = bill.money;
    values.category = bill.category ? &*bill.category : nullptr;
    values.parentCategory = bill.parentCategory ? &*bill.parentCategory : nullptr;
    values.extra = bill.extra ? &*bill.extra : nullptr;
    values.fromact = bill.fromact;
    values.targetact = bill.targetact;
    values.remark = bill.remark;
    values.userName = bill.userName;
    values.bySignedInUser = bill.userid == context_.signedInUserId;
    values.baoxiaoed = bill.hasBaoxiaoedCompat();
    if (bill.tagList)
        values.tags = parseTags(bill);
    values.images = bill.images ? &*bill.images : nullptr;
    return values;
}

// Emits exactly one field per column on every path. The id and amount buffers are used more than
// once per row, which works because a sink copies a field before its call returns.
template<typename Sink> void CsvExporter::fieldsOf(const CsvBillValues &bill, Sink &sink) const
{
    char idBuffer[24];
    sink.plain(wrappedId(bill.id, idBuffer));
    char timeBuffer[19];
    QByteArray timeFallback;
    sink.plain(dateTimeIn(bill.time, timeBuffer, timeFallback));

    const auto ownCategory = [this, &bill, &sink] {
        if (bill.category && !bill.category->name.isEmpty())
            sink.text(bill.category->name);
        else
            sink.cell(otherCell_);
    };
    // With a parent, the parent fills the first category column and the bill's own category the
    // second; without one, its own category moves to the first and the second stays blank.
    if (bill.parentCategory) {
        sink.text(bill.parentCategory->name);
        ownCategory();
    } else {
        ownCategory();
        sink.plain(QLatin1StringView());
    }
    const auto title = typeCells_.constFind(bill.type);
    sink.cell(title != typeCells_.cend() ? *title : otherCell_);

    char amount[64];
    QByteArray amountFallback;
    sink.plain(amountIn(bill.money, amount, amountFallback));
    const BillExtra *extra = bill.extra;
    if (extra && extra->curr && !extra->curr->srcSymbol.isEmpty())
        sink.text(extra->curr->srcSymbol);
    else
        sink.cell(baseCurrencyCell_);
    sink.text(bill.fromact);
    sink.text(bill.targetact);
    sink.text(bill.remark);
    sink.plain(
        bill.type == Bill::kTypeBaoxiao && bill.baoxiaoed ? QStringView(u"是") : QStringView());
    // One signed value feeds two columns, fee and coupon, and at most one is filled: 2 gives "2.0"
    // and a blank, -3 gives a blank and "3.0".
    const double fee = extra ? extra->transfee : 0;
    sink.plain(fee > 0 ? amountIn(fee, amount, amountFallback) : QLatin1StringView());
    sink.plain(fee < 0 ? amountIn(-fee, amount, amountFallback) : QLatin1StringView());
    if (!bill.userName.isEmpty())
        sink.text(bill.userName);
    else if (bill.bySignedInUser)
        sink.cell(userNameCell_);
    else
        sink.text(QString());
    sink.text(flagText(extra, context_.chineseMain));
    sink.text(bill.tags);
    sink.text(bill.images ? imageUrls(*bill.images) : QString());
    const qint64 source = sourceBillOf(extra);
    sink.plain(source > 0 ? wrappedId(source, idBuffer) : QLatin1StringView());
}

QStringList CsvExporter::parseData(const Bill &bill) const
{
    QStringList fields;
    fields.reserve(18);
    ListSink sink { fields };
    fieldsOf(valuesOf(bill), sink);
    return fields;
}

bool CsvExporter::appendRow(const CsvBillValues &values)
{
    if (!file_)
        return false;
    // The line break goes before the row, since the title row is left without one; the file
    // therefore ends without a line break.
    buffer_ += "\r\n";
    RowSink sink { buffer_ };
    fieldsOf(values, sink);
    ++rows_;
    // The buffer is written only once it has reached the chunk size, so a true result may mean
    // that the row is still in memory. commit writes the rest.
    return buffer_.size() < size_t(kWriteChunk) || writeBuffer();
}

bool CsvExporter::fail(const QString &reason)
{
    error_ = reason;
    if (file_)
        file_->cancelWriting();
    file_.reset();
    // Swapping with an empty string releases the memory, which clear() would keep.
    std::string().swap(buffer_);
    return false;
}

// Needs an open file unless the buffer is empty. A short write counts as a failure and ends the
// export through `fail`.
bool CsvExporter::writeBuffer()
{
    if (buffer_.empty())
        return true;
    const bool written
        = file_->write(buffer_.data(), qint64(buffer_.size())) == qint64(buffer_.size());
    // Emptied but kept at its size: the next block is formatted without growing it again.
    buffer_.resize(0);
    if (!written)
        return fail(file_->errorString());
    return true;
}

bool CsvExporter::open()
{
    error_ = QStringLiteral("");
    rows_ = 0;
    file_ = std::make_unique<QSaveFile>(filePath_);
    // Writing into the target directly when a temporary file cannot be made there would leave
    // a partial file behind: refused.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly))
        return fail(file_->errorString());
    // The extra 64 KiB take the row that carries the buffer past the chunk size, so that it
    // normally need not grow.
    buffer_.reserve(size_t(kWriteChunk) + (64 << 10));
    buffer_.clear();
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding; it must be
    // the first bytes of the file. It and the titles stay in the buffer until the first write.
    buffer_ += "\xEF\xBB\xBF";
    const QStringList titles = getCsvTitle();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i > 0)
            buffer_ += ',';
        appendCell(buffer_, titles[i]);
    }
    return true;
}

bool CsvExporter::appendBills(const QList<Bill> &bills)
{
    if (!file_)
        return false;
    for (const Bill &bill : bills) {
        if (!appendRow(valuesOf(bill)))
            return false;
    }
    return true;
}

bool CsvExporter::commit()
{
    if (!file_)
        return false;
    // The last rows must reach the temporary file before QSaveFile puts it in place of the target.
    if (!writeBuffer())
        return false;
    if (!file_->commit())
        return fail(file_->errorString());
    file_.reset();
    return true;
}

// Leaves the target as it was and may be called with no file open. Unlike `fail`, it sets no error
// text.
void CsvExporter::cancel()
{
    if (file_)
        file_->cancelWriting();
    file_.reset();
    std::string().swap(buffer_);
}

bool CsvExporter::startExport(const QList<Bill> &bills)
{
    // Stops at the first step that fails; that step has already discarded the file through `fail`,
    // so no cancel is needed here.
    return open() && appendBills(bills) && commit();
}

std::unique_ptr<CsvExporter> ExportFactory::getExporter(
    const QString &filePath, const CsvExportContext &context)
{
    return std::make_unique<CsvExporter>(filePath, context);
}
