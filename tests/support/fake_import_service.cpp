/*
 * Plays the server's bill import: a CSV file is read into a pack of bills, previewed, then
 * confirmed or dropped, and can be listed or deleted later. submit turns the file's bytes into a
 * pack through readCsv, reduces its lists of new names to those the user lacks, gives out ids and
 * keeps the pack unconfirmed. confirm then makes the missing categories, accounts and tags, links
 * the bills to them and hands the bills to the sync service. The packs and id counters are the
 * shared state, and state and restore carry them over. The sync service, the category service and
 * the account functions are optional, and each step that needs one is skipped without it.
 */
#include "support/fake_import_service.h"

#include "support/fake_category_service.h"
#include "support/fake_sync_service.h"

#include "base/exporting/export_account_names.h"
#include "base/intl/message_catalog.h"
#include "base/records/bill.h"
#include "base/records/bill_extra.h"
#include "base/utils/local_zone.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string_view>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// One record of a CSV text: its fields and the line it starts on (1 for the first).
struct CsvRecord
{
    QStringList fields;
    int line = 1;
};

// The records of one CSV text, split on line ends outside quotes ("" is a quote inside); a
// line end is "\r\n", "\n" or "\r". Empty lines give no record.
QList<CsvRecord> parseCsv(const QString &text)
{
    QList<CsvRecord> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Set once the record holds anything, even an opening quote or a comma. It tells a line with
    // only "" on it, which is a record with one empty field, from an empty line, which is none.
    bool any = false;
    int line = 1;
    int rowLine = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The start line follows the current line only while nothing of the record has been read;
        // a line end inside quotes therefore does not move it.
        if (!any && field.isEmpty() && row.isEmpty())
            rowLine = line;
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
                // Counts "\r\n" inside quotes once, at its "\n"; a "\r" counts only when no "\n"
                // follows. The characters themselves stay in the field.
                if (c == QLatin1Char('\n')
                    || (c == QLatin1Char('\r')
                        && (i + 1 == text.size() || text.at(i + 1) != QLatin1Char('\n'))))
                    ++line;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Steps over the "\n" of a "\r\n", which would otherwise count as a second line and
            // shift all later row numbers.
            if (c == QLatin1Char('\r') && i + 1 < text.size()
                && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (any || !field.isEmpty()) {
                row.append(field);
                rows.append({ row, rowLine });
            }
            ++line;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last record may lack a line end. An unclosed quote also ends here, with the rest of the
    // text in its field.
    if (any || !field.isEmpty()) {
        row.append(field);
        rows.append({ row, rowLine });
    }
    return rows;
}

// The leftmost matching column of the file wins, whatever the order of the names: with "time"
// before "date" in the header, the time column is used. Headers are lowercased before comparing,
// so the names passed in must be lowercase already. Gives -1 when no column matches.
int columnOf(const QStringList &header, std::initializer_list<const char *> names)
{
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header.at(i).trimmed().toLower();
        for (const char *candidate : names) {
            if (name == QString::fromUtf8(candidate))
                return i;
        }
    }
    return -1;
}

// A text cell as its writer meant it: trimmed (unless `trim` is false), without the apostrophe
// that the application's export puts before a text a spreadsheet would run as a formula
// ("'-5 off" is "-5 off").
QString cellText(const QStringList &row, int column, bool trim = true)
{
    // Column -1 (not in the file) and rows shorter than the header both read as an empty cell, so
    // callers need no check of their own.
    if (column < 0 || column >= row.size())
        return QString();
    QString text = trim ? row.at(column).trimmed() : row.at(column);
    // The apostrophe goes only when a formula character follows it: "'tis" keeps its apostrophe,
    // and so does a cell that is nothing but one.
    if (text.size() > 1 && text.front() == QLatin1Char('\'')
        && QStringLiteral("=+-@\t\r").contains(text.at(1)))
        text.remove(0, 1);
    return text;
}

// A date "yyyy-MM-dd" (or with "/") with an optional " HH:mm[:ss]", in local time: a wall time
// that a daylight-saving change repeats is its earlier instant, one that the change skips moves
// on by the skip (02:30 where the clocks jump from 02:00 to 03:00 is 03:30), as the application
// reads local times; such a row is not refused.
std::optional<qint64> readTime(const QString &text)
{
    // The outer spaces must go first, as the first blank left then separates the day from the
    // time; "2026-03-01 " would otherwise ask for a time and fail.
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString dayText = blank < 0 ? trimmed : trimmed.left(blank);
    QDate day;
    for (const char *format : { "yyyy-MM-dd", "yyyy/MM/dd" }) {
        day = QDate::fromString(dayText, QString::fromLatin1(format));
        if (day.isValid())
            break;
    }
    if (!day.isValid())
        return std::nullopt;
    // A day without a time means midnight.
    QTime clock(0, 0);
    if (blank >= 0) {
        const QString clockText = trimmed.mid(blank + 1);
        for (const char *format : { "HH:mm:ss", "HH:mm" }) {
            clock = QTime::fromString(clockText, QString::fromLatin1(format));
            if (clock.isValid())
                break;
        }
        // A time that is written but unreadable refuses the whole cell; falling back to midnight
        // would store a wrong time unnoticed.
        if (!clock.isValid())
            return std::nullopt;
    }
    // The time is passed as seconds from the day's start, so 08:30 is 30600.
    return LocalZone::secondsOfWall(day, clock.msecsSinceStartOfDay() / 1000);
}

// An amount as a file writes it, with the sign it carries (so that "-0" is an expense of 0).
struct Amount
{
    // Never negative: the number pattern in readAmount admits no sign, so the direction is in
    // `negative` alone.
    double value = 0;
    bool negative = false;
};

// Reads "12", "-25.5", "+3", "1,234.50", "¥12", "-¥1,234.50", "¥-12", "12 元", "CNY 12",
// "(12.00)" (negative), with the minus signs U+2212 and U+FF0D and spaces anywhere; none for
// anything else (a comma that does not group thousands included).
std::optional<Amount> readAmount(const QString &cell)
{
    QString text;
    for (const QChar c : cell) {
        if (!c.isSpace())
            text += c;
    }
    // An apostrophe before a plain number, as in "'12", is still there at this point, because
    // cellText removes it only before a formula character.
    if (text.startsWith(QLatin1Char('\'')))
        text.remove(0, 1);
    Amount amount;
    int signs = 0;
    // The brackets count as one sign, so "(-5)" has two and is refused below.
    if (text.size() > 2 && text.front() == QLatin1Char('(') && text.back() == QLatin1Char(')')) {
        text = text.mid(1, text.size() - 2);
        amount.negative = true;
        ++signs;
    }
    static const QStringList currencies = { QStringLiteral("¥"), QStringLiteral("￥"),
        QStringLiteral("$"), QStringLiteral("€"), QStringLiteral("£"), QStringLiteral("元"),
        QStringLiteral("CNY"), QStringLiteral("RMB"), QStringLiteral("USD"), QStringLiteral("EUR"),
        QStringLiteral("HKD") };
    const auto takeCurrency = [&text](bool front) {
        for (const QString &symbol : currencies) {
            if (front ? text.startsWith(symbol, Qt::CaseInsensitive)
                      : text.endsWith(symbol, Qt::CaseInsensitive)) {
                if (front)
                    text.remove(0, symbol.size());
                else
                    text.chop(symbol.size());
                return true;
            }
        }
        return false;
    };
    // Takes signs and currencies off the front in whatever order they come. "-¥1,234.50" loses "-"
    // (negative, one sign), then "¥", and stops at "1", leaving "1,234.50"; "¥-12" works the same
    // way round. Each pass removes something or ends the loop.
    for (bool changed = true; changed && !text.isEmpty();) {
        changed = false;
        const QChar c = text.front();
        if (c == QLatin1Char('-') || c == QChar(0x2212) || c == QChar(0xFF0D)
            || c == QLatin1Char('+') || c == QChar(0xFF0B)) {
            amount.negative = c != QLatin1Char('+') && c != QChar(0xFF0B);
            text.remove(0, 1);
            ++signs;
            changed = true;
        } else {
            changed = takeCurrency(true);
        }
    }
    while (takeCurrency(false)) { }
    // Either groups of three after one to three digits, or plain digits, with an optional
    // fraction: "1,234.50", "1234" and ".5" pass, while "1,23", "1234,567" and "12." do not. An
    // empty text, left over from a lone "-", fails as well.
    static const QRegularExpression number(
        QStringLiteral("^(?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?$|^\\.\\d+$"));
    if (signs > 1 || !number.match(text).hasMatch())
        return std::nullopt;
    text.remove(QLatin1Char(','));
    bool ok = false;
    amount.value = text.toDouble(&ok);
    // Enough digits can still overflow a double, which must not enter the bill as infinity.
    if (!ok || !std::isfinite(amount.value))
        return std::nullopt;
    return amount;
}

// The bill type a type cell names: the titles the application gives types (its export writes
// them, in English or in Chinese), case aside; none for another text.
std::optional<int> typeOfTitle(const QString &title)
{
    // Built once, at the first call, from the message catalogue. The keys must be spelled as the
    // catalogue has them, since one it does not know is skipped and its type then has no title.
    static const QHash<QString, int> types = [] {
        QHash<QString, int> out;
        for (const auto &[key, type] :
            std::initializer_list<std::pair<const char *, int>> { { "spend", 0 }, { "income", 1 },
                { "tranfser", 2 }, { "tranfser_credit_simple", 3 }, { "zhaiwu_shoukuan", 4 },
                { "baoxiao", 5 }, { "zhaiwu_debt", 6 }, { "zhaiwu_loan", 7 },
                { "zhaiwu_huankuan", 9 }, { "zhaiwu_lixi_outcome", 10 },
                { "zhaiwu_lixi_income", 11 }, { "refund", 20 }, { "ed_baoxiao", 21 } }) {
            const int index = MessageCatalog::indexOf(key);
            if (index < 0)
                continue;
            const MessageRow &row = MessageCatalog::rows()[std::size_t(index)];
            // Stored in lower case because the lookup below lowercases the cell. Inserting a title
            // that is already there replaces its type, so of two types with the same title the
            // later one in the list wins.
            out.insert(
                QString::fromUtf8(row.english.data(), qsizetype(row.english.size())).toLower(),
                type);
            if (row.hasChinese)
                out.insert(
                    QString::fromUtf8(row.chinese.data(), qsizetype(row.chinese.size())), type);
        }
        // Added last, so these two words work whatever the catalogue calls the types, and win over
        // an equal title from it.
        out.insert(QStringLiteral("expense"), 0);
        out.insert(QStringLiteral("transfer"), 2);
        return out;
    }();
    const auto it = types.constFind(title.trimmed().toLower());
    return it == types.constEnd() ? std::nullopt : std::optional<int>(*it);
}

// The fields of a bill's two account columns ("账户1", "账户2") by its type, as the export
// names them (ExportAccountNames::idsOf); null for a column the type has no account in.
struct AccountFields
{
    const char *first = nullptr;
    const char *second = nullptr;
};

// Gets the fields by passing 1, 2 and 3 in place of real account ids and seeing which comes back
// in which column: a result of (2, 3) means "fromid" and "targetid". A change to the export's rule
// is thus followed here without a second table.
AccountFields accountFields(int type)
{
    // The export's rule run on the fields' numbers tells which field each column holds.
    const ExportAccountNames::Ids ids = ExportAccountNames::idsOf(type, 1, 2, 3);
    const auto field = [](qint64 id) -> const char * {
        switch (id) {
        case 1:
            return "assetid";
        case 2:
            return "fromid";
        case 3:
            return "targetid";
        default:
            return nullptr;
        }
    };
    return { field(ids.first), field(ids.second) };
}

// What an account of the bill named in the file but missing is made as: the debt account of a
// borrowing or its repayment a debt, that of a lending or its collection a loan, any other a
// money account.
FakeImportService::AccountKind accountKind(int type, const char *field)
{
    // The field must not be null, so callers skip columns without an account first. Only the
    // bill's own "assetid" can be a debt or a loan; the account the money moves from or to is a
    // money account.
    if (std::string_view(field) != "assetid")
        return FakeImportService::AccountKind::Money;
    switch (type) {
    case Bill::kTypeDebtBorrow:
    case Bill::kTypeDebtRepay:
        return FakeImportService::AccountKind::Debt;
    case Bill::kTypeDebtLend:
    case Bill::kTypeDebtReceive:
        return FakeImportService::AccountKind::Loan;
    default:
        return FakeImportService::AccountKind::Money;
    }
}

// The tag names of a tag cell: split on "#", trimmed, without empty or repeated names.
QStringList tagNames(const QString &cell)
{
    // "#food# trip#food" gives "food" and "trip": the first occurrence sets the place, and the
    // comparison minds the case.
    QStringList names;
    for (const QString &piece : cell.split(QLatin1Char('#'))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QString jsonText(const Json &bill, const char *key)
{
    // A missing key and a value that is not text both read as empty, which callers take as nothing
    // named.
    const auto it = bill.find(key);
    return it != bill.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}

// What makes two files the same import: their records' fields, whatever line ends (inside
// quoted fields too), byte-order mark or quoting wrote them.
QByteArray digestOf(const QList<CsvRecord> &records)
{
    // Each field and each record is closed with its own separator byte, so that "ab","c" and
    // "a","bc" do not give the same digest. Line numbers stay out of it, so added empty lines do
    // not make a new file.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const CsvRecord &record : records) {
        for (QString field : record.fields) {
            // The pair has to be replaced before the single "\r"; the other way round, "\r\n"
            // would become two line ends and differ from "\n".
            field.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            field.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            hash.addData(field.toUtf8());
            hash.addData(QByteArrayView("\x1f", 1));
        }
        hash.addData(QByteArrayView("\x1e", 1));
    }
    return hash.result().toHex();
}

// Digest of the plain bytes, for a pack that comes from no CSV text.
QByteArray digestOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QString textOf(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // A mark left in place would stick to the first header name, and columnOf would then not find
    // that column.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// "rows 4, 9 and 12" (the first five, then how many more).
QString rowNumbers(const QList<int> &lines)
{
    QStringList shown;
    for (int i = 0; i < lines.size() && i < 5; ++i)
        shown.append(QString::number(lines.at(i)));
    QString text = (lines.size() == 1 ? QStringLiteral("row ") : QStringLiteral("rows "))
        + shown.join(QStringLiteral(", "));
    if (lines.size() > shown.size())
        text += QStringLiteral(" and %1 more").arg(lines.size() - shown.size());
    return text;
}

} // namespace

FakeImportService::FakeImportService(
    FakeService &service, FileSource files, FakeSyncService *sync, FakeCategoryService *categories)
    : files_(std::move(files))
    , sync_(sync)
    , categories_(categories)
{
    // The handler below reads this list at each request, so a change to it shows in the next
    // answer.
    platforms = {
        Json { { "id", 66 }, { "name", "Alipay" }, { "icon", "" } },
        Json { { "id", 102 }, { "name", "WeChat Pay" }, { "icon", "" } },
        Json { { "id", 1 }, { "name", "CSV (date, amount, remark)" }, { "icon", "" } },
    };
    service.on(QStringLiteral("import/platforms"), [this](const FakeService::Request &) {
        Json list = Json::array();
        for (const Json &platform : platforms)
            list.push_back(platform);
        return Reply::ok(Json { { "list", list } });
    });
    // The handlers hold on to this object, so it must live for as long as the service may get
    // requests on these paths.
    service.on(QStringLiteral("import/submitfile"),
        [this](const FakeService::Request &request) { return submit(request); });
    service.on(QStringLiteral("import/confirmresult"),
        [this](const FakeService::Request &request) { return confirm(request); });
    service.on(QStringLiteral("import/packs"),
        [this](const FakeService::Request &request) { return list(request); });
    service.on(QStringLiteral("import/deletepack"),
        [this](const FakeService::Request &request) { return remove(request); });
}

// Turns a whole file into an unsaved pack or refuses it with a reason; nothing is kept here and no
// ids are used up. The pack's id and name and the bills' ids are blank until submit fills them in.
// The lists of new categories hold every category name in the file, known or not, as this step
// does not look at the user's data. `reason` must point to a string and is written only on
// failure.
std::optional<Json> FakeImportService::readCsv(
    const QByteArray &bytes, const QString &userId, qint64 bookId, QString *reason)
{
    const QList<CsvRecord> rows = parseCsv(textOf(bytes));
    if (rows.isEmpty()) {
        *reason = QStringLiteral("The file is empty.");
        return std::nullopt;
    }
    const QStringList &header = rows.first().fields;
    const int date = columnOf(header, { "date", "time", "日期", "时间" });
    const int amount = columnOf(header, { "amount", "money", "金额" });
    const int remark = columnOf(header, { "remark", "note", "备注" });
    const int category = columnOf(header, { "category", "分类" });
    const int subCategory = columnOf(header, { "subcategory", "二级分类" });
    const int typeColumn = columnOf(header, { "type", "类型" });
    const int account1 = columnOf(header, { "账户1", "account1", "account 1", "account", "账户" });
    const int account2 = columnOf(header, { "账户2", "account2", "account 2" });
    const int tagColumn = columnOf(header, { "标签", "tags", "tag" });
    // These two columns are the only required ones; for any other that is missing, cellText gives
    // empty cells.
    if (date < 0 || amount < 0) {
        *reason = QStringLiteral("The file needs the columns date and amount.");
        return std::nullopt;
    }
    Json bills = Json::array();
    qint64 spend = 0;
    qint64 income = 0;
    qint64 transfer = 0;
    QStringList spendCates;
    QStringList incomeCates;
    QList<int> unread;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r).fields;
        if (std::all_of(row.cbegin(), row.cend(),
                [](const QString &field) { return field.trimmed().isEmpty(); }))
            continue; // a line of separators only holds no bill
        const std::optional<qint64> time = readTime(cellText(row, date));
        const std::optional<Amount> money = readAmount(cellText(row, amount));
        const QString typeTitle = cellText(row, typeColumn);
        std::optional<int> type;
        // A written type decides over the sign: "Income" with -5 is an income of 5. Without one
        // the minus sign decides, and "-0" is an expense. An unknown title leaves the type unset,
        // and so refuses the row instead of falling back to the sign.
        if (!typeTitle.isEmpty())
            type = typeOfTitle(typeTitle);
        else if (money)
            type = money->negative ? 0 : 1;
        if (!time || !money || !type) {
            // Collects the line and goes on, so that one message can name all bad rows and not
            // just the first.
            unread.append(rows.at(r).line);
            continue;
        }
        // The sub-category is the bill's own; the application's export names its parent first.
        QString cate = cellText(row, subCategory);
        if (cate.isEmpty())
            cate = cellText(row, category);
        if (*type != 0 && *type != 1)
            cate.clear(); // only expenses and incomes are filed under categories here
        // Other types land on the income list as well, but their category was cleared above, so
        // nothing is added for them.
        QStringList &cates = *type == 0 ? spendCates : incomeCates;
        if (!cate.isEmpty() && !cates.contains(cate))
            cates.append(cate);
        if (*type == 0)
            ++spend;
        else if (*type == 1)
            ++income;
        else if (*type == 2 || *type == 3)
            ++transfer; // transfers and repayments; debts, refunds and reimbursements are neither
        // The amount is stored without its sign, since the type carries the direction. The account
        // and category ids start at -1 and are set only when the import is confirmed; until then
        // the names travel in "catename", "fromact", "targetact" and "tagstr". The remark is read
        // untrimmed, to keep its spaces.
        Json bill { { "id", 0 }, { "userid", userId.toStdString() }, { "bookid", bookId },
            { "type", *type }, { "remark", cellText(row, remark, false).toStdString() },
            { "money", money->value }, { "status", 1 }, { "cateid", -1 }, { "time", *time },
            { "createtime", *time }, { "updatetime", *time }, { "assetid", -1 }, { "fromid", -1 },
            { "targetid", -1 }, { "catename", cate.toStdString() }, { "packid", 0 } };
        // The accounts by name, as the bill's row writes them ("A", or "A->B" for two).
        const AccountFields fields = accountFields(*type);
        // A name in a column that this type has no account for is ignored, so it neither shows in
        // the bill nor makes an account later.
        const QString first = fields.first ? cellText(row, account1) : QString();
        const QString second = fields.second ? cellText(row, account2) : QString();
        if (!first.isEmpty())
            bill["fromact"] = first.toStdString();
        if (!second.isEmpty())
            bill["targetact"] = second.toStdString();
        // For a type with two accounts the arrow stays even when one name is missing: "A->" or
        // "->B" still shows which side is known.
        if (fields.second && (!first.isEmpty() || !second.isEmpty()))
            bill["descinfo"] = (first + QStringLiteral("->") + second).toStdString();
        else if (!first.isEmpty())
            bill["descinfo"] = first.toStdString();
        const QStringList tags = tagNames(cellText(row, tagColumn));
        // Joined again from the cleaned names, so "# a#a" is kept as "a".
        if (!tags.isEmpty())
            bill["tagstr"] = tags.join(QLatin1Char('#')).toStdString();
        bills.push_back(std::move(bill));
    }
    // A row left out would go missing without a word: the file is refused, naming the rows.
    if (!unread.isEmpty()) {
        *reason = QStringLiteral("%1 could not be read (%2): each row needs a date such as "
                                 "2026-03-01, an amount such as -12.50 and, in a type column, "
                                 "a type such as Expense. Nothing was imported.")
                      .arg(unread.size() == 1 ? QStringLiteral("1 row")
                                              : QStringLiteral("%1 rows").arg(unread.size()),
                          rowNumbers(unread));
        return std::nullopt;
    }
    // Reached when the file has a header but nothing below it except rows of empty cells.
    if (bills.empty()) {
        *reason = QStringLiteral("No bills were found in the file.");
        return std::nullopt;
    }
    const auto names = [](const QStringList &list) {
        Json out = Json::array();
        for (const QString &name : list)
            out.push_back(name.toStdString());
        return out;
    };
    return Json { { "id", 0 }, { "name", "" }, { "time", QDateTime::currentSecsSinceEpoch() },
        { "count", static_cast<qint64>(bills.size()) }, { "spend_count", spend },
        { "income_count", income }, { "transfer_count", transfer },
        { "new_accounts", Json::array() }, { "new_spend_cates", names(spendCates) },
        { "new_income_cates", names(incomeCates) }, { "info", Json::object() },
        { "billlist", bills } };
}

QByteArray FakeImportService::contentDigest(const QByteArray &bytes)
{
    // Goes through the parsed records, so a file saved again with other line ends or quoting still
    // counts as the same import.
    return digestOf(parseCsv(textOf(bytes)));
}

// Every refusal comes before the first id is taken, so a refused file leaves no pack and no gap in
// the numbers.
Reply FakeImportService::submit(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const QString fileName = request.field(QStringLiteral("filename"));
    // Without a file source each upload counts as not found.
    const std::optional<QByteArray> bytes
        = files_ ? files_(request.field(QStringLiteral("v"))) : std::nullopt;
    if (!bytes)
        return Reply::error(404, QStringLiteral("The uploaded file was not found."));
    if (!fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return Reply::error(400, QStringLiteral("Only CSV files can be read here."));
    const QByteArray digest = contentDigest(*bytes);
    for (const Pack &kept : packs_) {
        // Packs still waiting for their confirm count too, so sending a file twice is refused even
        // before the first one is confirmed. Dropping or deleting the pack takes its digest away,
        // and the file can be sent again. Another user's pack does not matter.
        if (kept.userId == userId && kept.digest == digest) {
            const Json inner = { { "code", 8001 }, { "msg", "This file was imported already." } };
            // The inner code and message travel as JSON text in the message of the outer answer,
            // so a client has to parse that text to see 8001.
            return Reply::envelope(8888, QString::fromStdString(inner.dump()));
        }
    }
    QString reason;
    std::optional<Json> pack
        = readCsv(*bytes, userId, request.field(QStringLiteral("bookid")).toLongLong(), &reason);
    if (!pack)
        return Reply::error(400, reason);
    if (categories_) {
        const qint64 bookId = request.field(QStringLiteral("bookid")).toLongLong();
        for (const auto &[key, type] :
            { std::pair { "new_spend_cates", 0 }, { "new_income_cates", 1 } }) {
            Json unknown = Json::array();
            for (const Json &name : (*pack)[key]) {
                // Keeps only the names that the user has no category for in this book and kind;
                // "Gift" as an expense does not cover "Gift" as an income.
                if (!categoryId(
                        userId, QString::fromStdString(name.get<std::string>()), type, bookId))
                    unknown.push_back(name);
            }
            (*pack)[key] = unknown;
        }
    }
    // What the confirm would make: the accounts and the tags the file names and the user lacks.
    if (accounts_.find) {
        QStringList names;
        // One list goes through all bills, so an account named by many of them appears once.
        for (const Json &bill : (*pack)["billlist"])
            addUnknownAccounts(userId, bill, names);
        Json list = Json::array();
        for (const QString &name : names)
            list.push_back(name.toStdString());
        (*pack)["new_accounts"] = list;
    }
    if (sync_) {
        QStringList names;
        for (const Json &bill : (*pack)["billlist"]) {
            for (const QString &name : tagNames(jsonText(bill, "tagstr"))) {
                // The first check keeps a name from appearing twice, the second leaves out tags
                // the user has already.
                if (!names.contains(name) && !sync_->tagNamed(userId, name))
                    names.append(name);
            }
        }
        Json list = Json::array();
        for (const QString &name : names)
            list.push_back(name.toStdString());
        (*pack)["new_tags"] = list;
    }
    const qint64 packId = nextPackId++;
    (*pack)["id"] = packId;
    (*pack)["name"] = QStringLiteral("Import %1").arg(packId).toStdString();
    (*pack)["info"] = Json { { "name", fileName.toStdString() } };
    for (Json &bill : (*pack)["billlist"]) {
        // Ids are given before the pack is stored and copied, so the preview and the bills saved
        // on confirm carry the same ones.
        bill["id"] = nextBillId++;
        bill["packid"] = packId;
    }
    // The full pack is kept; the answer below is a copy with at most kPreviewBills bills, while
    // its counts still cover the whole file.
    packs_.append({ userId, *pack, digest, false });
    Json answer = *pack;
    Json shown = Json::array();
    for (const Json &bill : (*pack)["billlist"]) {
        if (shown.size() >= static_cast<size_t>(kPreviewBills))
            break;
        shown.push_back(bill);
    }
    answer["billlist"] = shown;
    return Reply::ok(Json { { "pack", answer } });
}

// Works in a fixed order: categories are made first, then each bill is linked to its category,
// accounts and tags, and only then are the bills handed over, so what gets stored already has its
// ids. The answer lists the categories made here.
Reply FakeImportService::confirm(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const qint64 packId = request.field(QStringLiteral("did")).toLongLong();
    Pack *pack = find(userId, packId);
    // A second confirm of the same pack is refused like an unknown one, so its bills are not
    // stored twice.
    if (!pack || pack->confirmed)
        return Reply::error(404, QStringLiteral("No such import."));
    if (request.field(QStringLiteral("v")) != QStringLiteral("true")) {
        // Any value but "true" drops the pack. The pointer found above is invalid after this, so
        // only the copied id is used.
        packs_.removeIf(
            [packId](const Pack &p) { return p.pack.value("id", qint64(0)) == packId; });
        return Reply::ok(Json { { "cates", Json::array() } });
    }
    pack->confirmed = true;
    Json cates = Json::array();
    // readCsv puts all bills of a file in one book, so the first one speaks for the pack; a pack
    // without bills falls back to -1.
    const qint64 bookId = pack->pack["billlist"].empty()
        ? -1
        : pack->pack["billlist"].front().value("bookid", qint64(-1));
    for (const auto &[key, type] :
        { std::pair { "new_spend_cates", 0 }, { "new_income_cates", 1 } }) {
        for (const Json &name : pack->pack.value(key, Json::array())) {
            const QString text = QString::fromStdString(name.get<std::string>());
            // The list dates from the upload, and a category of that name may have been added
            // since; without this check there would be two.
            if (categories_ && categoryId(userId, text, type, bookId))
                continue; // made in the meantime
            // The id comes from the category service when there is one, so it cannot clash with
            // the ids that service gives out itself. New categories are made at the first level,
            // without a parent.
            Category made = FakeCategoryService::category(
                categories_ ? categories_->takeId() : nextCategoryId++, text, type, bookId, -1,
                userId);
            if (categories_)
                categories_->add(made);
            cates.push_back(made.toJson());
        }
    }
    for (Json &bill : pack->pack["billlist"]) {
        const int type = bill.value("type", 0);
        const QString name = QString::fromStdString(bill.value("catename", std::string()));
        // Transfers and debts have no category name and keep -1, as do all bills when there is no
        // category service.
        if (categories_ && !name.isEmpty()) {
            if (const std::optional<qint64> id
                = categoryId(userId, name, type, bill.value("bookid", qint64(-1))))
                bill["cateid"] = *id;
        }
        if (accounts_.find)
            linkBillAccounts(userId, bill);
        if (sync_)
            linkBillTags(userId, bill);
    }
    if (sync_) {
        QList<Json> bills;
        for (const Json &bill : pack->pack["billlist"]) {
            Json stored = bill;
            // Only the stored copy loses these helper fields; the pack keeps them along with the
            // linked ids.
            stored.erase("catename");
            stored.erase("tagstr");
            bills.append(stored);
        }
        // `bills` is captured by reference, so the change has to run before this call returns.
        keepingBalances(userId, [this, &bills] { sync_->putBills(bills); });
    }
    return Reply::ok(Json { { "cates", cates } });
}

Reply FakeImportService::list(const FakeService::Request &request) const
{
    const QString userId = request.field(QStringLiteral("uid"));
    Json out = Json::array();
    // Newest first, as the service lists them.
    for (auto it = packs_.crbegin(); it != packs_.crend(); ++it) {
        if (it->userId != userId || !it->confirmed)
            continue;
        Json row = it->pack;
        // The list describes the imports only; the bills are left out of the copy, not out of the
        // pack.
        row.erase("billlist");
        out.push_back(row);
    }
    return Reply::ok(Json { { "list", out } });
}

Reply FakeImportService::remove(const FakeService::Request &request)
{
    const QString userId = request.field(QStringLiteral("uid"));
    const qint64 packId = request.field(QStringLiteral("did")).toLongLong();
    Pack *pack = find(userId, packId);
    if (!pack)
        return Reply::error(404, QStringLiteral("No such import."));
    // The bills of an unconfirmed pack were never handed to the sync service, so there is nothing
    // to delete for it. Categories, accounts and tags made by the confirm are not touched here.
    if (sync_ && pack->confirmed) {
        keepingBalances(userId, [this, pack] {
            for (const Json &bill : pack->pack["billlist"])
                sync_->deleteBill(bill.value("id", qint64(0)));
        });
    }
    // Comes last because the step above still reads the bills through the pointer into this list.
    packs_.removeIf([packId](const Pack &p) { return p.pack.value("id", qint64(0)) == packId; });
    return Reply::ok();
}

FakeImportService::Pack *FakeImportService::find(const QString &userId, qint64 packId)
{
    for (Pack &pack : packs_) {
        // The user has to match as well, so another user's pack looks like a missing one. The
        // pointer holds only until packs_ is changed.
        if (pack.userId == userId && pack.pack.value("id", qint64(0)) == packId)
            return &pack;
    }
    return nullptr;
}

std::optional<qint64> FakeImportService::categoryId(
    const QString &userId, const QString &name, int type, qint64 bookId) const
{
    if (!categories_)
        return std::nullopt;
    for (const Category &c : categories_->categories) {
        // The name must match exactly, case included. A category without a book counts as book -1,
        // and one without an id is passed over. The parent is not compared, so a sub-category of
        // that name is found too; with several matches the first one added wins.
        if (c.userid == userId && c.name == name && c.type == type
            && c.bookId.value_or(-1) == bookId && c.id)
            return c.id;
    }
    return std::nullopt;
}

// Adds to `names` what this bill names and the user lacks, in the order of the bills.
// accounts_.find must be set, which submit checks before calling.
void FakeImportService::addUnknownAccounts(
    const QString &userId, const Json &bill, QStringList &names) const
{
    const AccountFields fields = accountFields(bill.value("type", 0));
    for (const auto &[field, key] :
        { std::pair { fields.first, "fromact" }, std::pair { fields.second, "targetact" } }) {
        const QString name = jsonText(bill, key);
        if (field && !name.isEmpty() && !names.contains(name) && !accounts_.find(userId, name))
            names.append(name);
    }
}

void FakeImportService::linkBillAccounts(const QString &userId, Json &bill) const
{
    const int type = bill.value("type", 0);
    const AccountFields fields = accountFields(type);
    for (const auto &[field, key] :
        { std::pair { fields.first, "fromact" }, std::pair { fields.second, "targetact" } }) {
        const QString name = jsonText(bill, key);
        if (!field || name.isEmpty())
            continue;
        // Asked again for each bill, so that an account made for an earlier one can be found. This
        // relies on `find` seeing what `make` has made; otherwise the same name is made once per
        // bill.
        std::optional<qint64> id = accounts_.find(userId, name);
        if (!id && accounts_.make)
            id = accounts_.make(userId, name, accountKind(type, field));
        // Without a found or made account the bill keeps its -1, and the name still stands in its
        // text.
        if (id)
            bill[field] = *id;
    }
}

void FakeImportService::linkBillTags(const QString &userId, Json &bill) const
{
    const QStringList names = tagNames(jsonText(bill, "tagstr"));
    // Leaves "extra" alone for a bill without tags.
    if (names.isEmpty())
        return;
    QStringList ids;
    for (const QString &name : names) {
        const std::optional<QString> id = sync_->tagNamed(userId, name);
        // addTag gives the id of the new tag, so the ids stay in the order of the names in the
        // cell.
        ids.append(id ? *id : sync_->addTag(userId, name));
    }
    BillExtra extra;
    extra.tagIDs = ids;
    bill["extra"] = extra.toJson();
}

void FakeImportService::keepingBalances(
    const QString &userId, const std::function<void()> &change) const
{
    // The change must run exactly once either way, as it is what stores or deletes the bills; the
    // account side can wrap it to hold the balances steady.
    if (accounts_.keepBalances)
        accounts_.keepBalances(userId, change);
    else
        change();
}

// Puts an import in place as if it had been confirmed before the test began. The bills come in by
// value, so the pack id is written to copies; their own ids stay as given, and nothing is passed
// to the sync service here.
qint64 FakeImportService::addConfirmed(
    const QString &userId, const QString &name, QList<Json> bills)
{
    const qint64 packId = nextPackId++;
    Json list = Json::array();
    for (Json &bill : bills) {
        bill["packid"] = packId;
        list.push_back(bill);
    }
    Json pack = { { "id", packId }, { "name", name.toStdString() },
        { "time", QDateTime::currentSecsSinceEpoch() },
        { "count", static_cast<qint64>(bills.size()) },
        { "info", Json { { "name", (name + QStringLiteral(".csv")).toStdString() } } },
        { "billlist", list } };
    // There is no file to digest, so the name takes its place.
    packs_.append({ userId, pack, digestOf(name.toUtf8()), true });
    return packId;
}

Json FakeImportService::state() const
{
    Json list = Json::array();
    for (const Pack &pack : packs_) {
        list.push_back(Json { { "userId", pack.userId.toStdString() }, { "pack", pack.pack },
            { "digest", pack.digest.toStdString() }, { "confirmed", pack.confirmed } });
    }
    // The counters are saved with the packs; starting them afresh would give new packs and bills
    // ids that saved ones already have.
    return Json { { "packs", list }, { "nextPackId", nextPackId }, { "nextBillId", nextBillId },
        { "nextCategoryId", nextCategoryId } };
}

bool FakeImportService::restore(const Json &state)
{
    try {
        // Filled on the side and moved in after the loop, so a broken pack entry leaves the
        // present packs as they were.
        QList<Pack> packs;
        for (const Json &row : state.at("packs")) {
            packs.append({ QString::fromStdString(row.at("userId").get<std::string>()),
                row.at("pack"), QByteArray::fromStdString(row.at("digest").get<std::string>()),
                row.at("confirmed").get<bool>() });
        }
        packs_ = std::move(packs);
        nextPackId = state.at("nextPackId").get<qint64>();
        nextBillId = state.at("nextBillId").get<qint64>();
        nextCategoryId = state.at("nextCategoryId").get<qint64>();
        return true;
    } catch (const std::exception &) {
        // A missing key or a value of the wrong kind throws in the JSON library, and the caller
        // gets false instead of an exception.
        return false;
    }
}
