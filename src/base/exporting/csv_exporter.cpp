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

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Rows are gathered to about this many characters before they are written.
constexpr qsizetype kWriteChunk = 1 << 20;

const QString kSeparator = QStringLiteral(",");
const QString kRowEnd = QStringLiteral("\r\n");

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

// Fields a row is given to: `text` under the quoting rule, `plain` for a text that never needs
// quotes (ids, times, amounts, fixed words).
struct RowSink
{
    QString &out;
    bool first = true;

    void separate()
    {
        if (!first)
            out += u',';
        first = false;
    }
    void text(const QString &field)
    {
        separate();
        CsvExporter::appendField(out, field);
    }
    template<typename View> void plain(View field)
    {
        separate();
        out.append(field);
    }
};

struct ListSink
{
    QStringList &out;

    void text(const QString &field) { out.append(field.isNull() ? QStringLiteral("") : field); }
    template<typename View> void plain(View field) { out.append(field.toString()); }
};

// The reimbursement source, else the refund source; 0 for neither.
qint64 sourceBillOf(const Bill &bill)
{
    if (!bill.extra)
        return 0;
    if (bill.extra->bxsid > 0)
        return bill.extra->bxsid;
    return bill.extra->refundsid > 0 ? bill.extra->refundsid : 0;
}

// "nx" and the id's digits, in `buffer`.
QStringView wrappedId(qint64 id, char16_t (&buffer)[24])
{
    char digits[21];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, id);
    buffer[0] = u'n';
    buffer[1] = u'x';
    qsizetype size = 2;
    for (const char *c = digits; c != end.ptr; ++c)
        buffer[size++] = char16_t(*c);
    return QStringView(buffer, size);
}

// The amount as `doubleToString` writes it, in `buffer` (its usual range without allocating).
QLatin1StringView amountIn(double value, char (&buffer)[64], QByteArray &fallback)
{
    const double magnitude = std::fabs(value);
    if (std::isfinite(value) && value != 0 && magnitude >= 1e-6 && magnitude < 1e21) {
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
QStringView dateTimeIn(qint64 seconds, char16_t (&buffer)[19], QString &fallback)
{
    const LocalZone::Wall wall = LocalZone::wallOf(seconds);
    const int year = wall.date.year();
    if (year < 0 || year > 9999) {
        fallback = wall.date.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("00:00:00");
        return fallback;
    }
    char16_t *out = buffer;
    const auto two = [&out](int value) {
        *out++ = char16_t(u'0' + value / 10);
        *out++ = char16_t(u'0' + value % 10);
    };
    two(year / 100);
    two(year % 100);
    *out++ = u'-';
    two(wall.date.month());
    *out++ = u'-';
    two(wall.date.day());
    *out++ = u' ';
    two(wall.secondOfDay / 3600);
    *out++ = u':';
    two(wall.secondOfDay / 60 % 60);
    *out++ = u':';
    two(wall.secondOfDay % 60);
    return QStringView(buffer, 19);
}

} // namespace

CsvExportContext CsvExportContext::current()
{
    CsvExportContext context;
    UserSession &session = UserSession::app();
    context.signedInUserId = session.userId();
    if (context.signedInUserId.isNull())
        context.signedInUserId = QStringLiteral("");
    if (const std::optional<User> user = session.user(); user && session.signedIn())
        context.signedInUserName = user->name.isNull() ? QStringLiteral("") : user->name;
    context.baseCurrency = MoneySettings::current().getBaseCurrency();
    context.chineseMain = DeviceUtils::isChineseMain();
    context.imageHost = ImageHostConfig::imageHost();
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
{ }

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
    const qint64 source = sourceBillOf(bill);
    return source > 0 ? wrapBillId(source) : QStringLiteral("");
}

QString CsvExporter::parseUserName(const Bill &bill) const
{
    if (!bill.userName.isEmpty())
        return bill.userName;
    if (bill.userid == context_.signedInUserId)
        return context_.signedInUserName;
    return QStringLiteral("");
}

QString CsvExporter::parseBillFlag(const Bill &bill, bool chineseMain)
{
    if (!bill.extra)
        return QStringLiteral("");
    const bool notCount = bill.extra->isHasFlag(BillExtra::kFlagNotCount);
    const bool notBudget = bill.extra->isHasFlag(BillExtra::kFlagNotBudget);
    if (notCount && notBudget)
        return chineseMain ? QStringLiteral("不计收支&预算") : QStringLiteral("nc&nb");
    if (notCount)
        return chineseMain ? QStringLiteral("不计收支") : QStringLiteral("nc");
    if (notBudget)
        return chineseMain ? QStringLiteral("不计预算") : QStringLiteral("nb");
    return QStringLiteral("");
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
    QString out = QStringLiteral("");
    if (!bill.images)
        return out;
    bool first = true;
    for (const QString &key : *bill.images) {
        const QString url = Bill::getImageUrls(key, false, context_.imageHost);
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
    char16_t buffer[19];
    QString fallback;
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

template<typename Sink> void CsvExporter::fieldsOf(const Bill &bill, Sink &sink) const
{
    char16_t idBuffer[24];
    sink.plain(wrappedId(bill.id, idBuffer));
    char16_t timeBuffer[19];
    QString timeFallback;
    sink.plain(dateTimeIn(bill.time, timeBuffer, timeFallback));

    const bool named = bill.category && !bill.category->name.isEmpty();
    const QString &ownName = named ? bill.category->name : context_.otherTitle;
    if (bill.parentCategory) {
        sink.text(bill.parentCategory->name);
        sink.text(ownName);
    } else {
        sink.text(ownName);
        sink.plain(QLatin1StringView());
    }
    const auto title = context_.typeTitles.constFind(bill.type);
    sink.text(title != context_.typeTitles.cend() ? *title : context_.otherTitle);

    char amount[64];
    QByteArray amountFallback;
    sink.plain(amountIn(bill.money, amount, amountFallback));
    sink.text(bill.extra && bill.extra->curr && !bill.extra->curr->srcSymbol.isEmpty()
            ? bill.extra->curr->srcSymbol
            : context_.baseCurrency);
    sink.text(bill.fromact);
    sink.text(bill.targetact);
    sink.text(bill.remark);
    sink.plain(bill.type == Bill::kTypeBaoxiao && bill.hasBaoxiaoedCompat() ? QStringView(u"是")
                                                                            : QStringView());
    const double fee = bill.extra ? bill.extra->transfee : 0;
    sink.plain(fee > 0 ? amountIn(fee, amount, amountFallback) : QLatin1StringView());
    sink.plain(fee < 0 ? amountIn(-fee, amount, amountFallback) : QLatin1StringView());
    sink.text(parseUserName(bill));
    sink.text(parseBillFlag(bill, context_.chineseMain));
    sink.text(bill.tagList ? parseTags(bill) : QString());
    sink.text(bill.images ? parseRealImageUrls(bill) : QString());
    const qint64 source = sourceBillOf(bill);
    sink.plain(source > 0 ? wrappedId(source, idBuffer) : QStringView());
}

QStringList CsvExporter::parseData(const Bill &bill) const
{
    QStringList fields;
    fields.reserve(18);
    ListSink sink { fields };
    fieldsOf(bill, sink);
    return fields;
}

void CsvExporter::appendRow(QString &out, const Bill &bill) const
{
    out += kRowEnd;
    RowSink sink { out };
    fieldsOf(bill, sink);
}

bool CsvExporter::fail(const QString &reason)
{
    error_ = reason;
    if (file_)
        file_->cancelWriting();
    file_.reset();
    buffer_.clear();
    return false;
}

bool CsvExporter::writeBuffer()
{
    if (buffer_.isEmpty())
        return true;
    const QByteArray bytes = buffer_.toUtf8();
    // Emptied but kept at its size: the next chunk is formatted without growing it again.
    buffer_.resize(0);
    if (file_->write(bytes) != bytes.size())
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
    buffer_.reserve(kWriteChunk + 4096);
    buffer_ = QChar(0xFEFF);
    const QStringList titles = getCsvTitle();
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (i > 0)
            buffer_ += kSeparator;
        appendField(buffer_, titles[i]);
    }
    return true;
}

bool CsvExporter::appendBills(const QList<Bill> &bills)
{
    if (!file_)
        return false;
    for (const Bill &bill : bills) {
        appendRow(buffer_, bill);
        ++rows_;
        if (buffer_.size() >= kWriteChunk && !writeBuffer())
            return false;
    }
    return true;
}

bool CsvExporter::commit()
{
    if (!file_)
        return false;
    if (!writeBuffer())
        return false;
    if (!file_->commit())
        return fail(file_->errorString());
    file_.reset();
    return true;
}

void CsvExporter::cancel()
{
    if (file_)
        file_->cancelWriting();
    file_.reset();
    buffer_.clear();
}

bool CsvExporter::startExport(const QList<Bill> &bills)
{
    return open() && appendBills(bills) && commit();
}

std::unique_ptr<CsvExporter> ExportFactory::getExporter(
    const QString &filePath, const CsvExportContext &context)
{
    return std::make_unique<CsvExporter>(filePath, context);
}
