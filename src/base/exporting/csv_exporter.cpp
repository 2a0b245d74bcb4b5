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

namespace {

// Rows are gathered to about this many characters before they are written.
constexpr qsizetype kWriteChunk = 1 << 20;

const QString kSeparator = QStringLiteral(",");
const QString kRowEnd = QStringLiteral("\r\n");

// `value` with at least two digits.
void appendTwoDigits(QChar *&out, int value)
{
    *out++ = QChar(u'0' + value / 10);
    *out++ = QChar(u'0' + value % 10);
}

bool needsQuotes(const QString &field)
{
    for (QChar c : field) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return true;
    }
    return false;
}

// The amount columns: the shortest round-trip text, "12.0" for whole amounts.
QString amountText(double value)
{
    return doubleToString(value);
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
    if (!bill.extra)
        return QStringLiteral("");
    if (bill.extra->bxsid > 0)
        return wrapBillId(bill.extra->bxsid);
    if (bill.extra->refundsid > 0)
        return wrapBillId(bill.extra->refundsid);
    return QStringLiteral("");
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
    const LocalZone::Wall wall = LocalZone::wallOf(seconds);
    QString text(19, Qt::Uninitialized);
    QChar *out = text.data();
    const int year = wall.date.year();
    if (year < 0 || year > 9999)
        return wall.date.toString(QStringLiteral("yyyy-MM-dd ")) + QStringLiteral("00:00:00");
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
    *out++ = u'-';
    appendTwoDigits(out, wall.date.month());
    *out++ = u'-';
    appendTwoDigits(out, wall.date.day());
    *out++ = u' ';
    appendTwoDigits(out, wall.secondOfDay / 3600);
    *out++ = u':';
    appendTwoDigits(out, wall.secondOfDay / 60 % 60);
    *out++ = u':';
    appendTwoDigits(out, wall.secondOfDay % 60);
    return text;
}

void CsvExporter::appendField(QString &out, const QString &field)
{
    if (!needsQuotes(field)) {
        out += field;
        return;
    }
    out += u'"';
    for (QChar c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

QStringList CsvExporter::parseData(const Bill &bill) const
{
    QString category = QStringLiteral("");
    QString subCategory = QStringLiteral("");
    const bool named = bill.category && !bill.category->name.isEmpty();
    if (bill.parentCategory) {
        category
            = bill.parentCategory->name.isNull() ? QStringLiteral("") : bill.parentCategory->name;
        subCategory = named ? bill.category->name : context_.otherTitle;
    } else {
        category = named ? bill.category->name : context_.otherTitle;
    }
    const double fee = bill.extra ? bill.extra->transfee : 0;
    const QString currency
        = bill.extra && bill.extra->curr && !bill.extra->curr->srcSymbol.isEmpty()
        ? bill.extra->curr->srcSymbol
        : context_.baseCurrency;
    return { wrapBillId(bill.id), time2DateTime(bill.time), category, subCategory,
        context_.typeTitles.value(bill.type, context_.otherTitle), amountText(bill.money), currency,
        bill.fromact.isNull() ? QStringLiteral("") : bill.fromact,
        bill.targetact.isNull() ? QStringLiteral("") : bill.targetact,
        bill.remark.isNull() ? QStringLiteral("") : bill.remark,
        bill.type == Bill::kTypeBaoxiao && bill.hasBaoxiaoedCompat() ? QStringLiteral("是")
                                                                     : QStringLiteral(""),
        fee > 0 ? amountText(fee) : QStringLiteral(""),
        fee < 0 ? amountText(-fee) : QStringLiteral(""), parseUserName(bill),
        parseBillFlag(bill, context_.chineseMain), parseTags(bill), parseRealImageUrls(bill),
        getSourceBillId(bill) };
}

void CsvExporter::appendRow(QString &out, const Bill &bill) const
{
    const QStringList fields = parseData(bill);
    out += kRowEnd;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += kSeparator;
        appendField(out, fields[i]);
    }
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
    buffer_.clear();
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
