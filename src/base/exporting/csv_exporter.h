#pragma once

#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <string>
#include <string_view>

class Bill;
class BillExtra;
class Category;
class UserSession;

// What the rows take from the running application, read once on the window's thread before an
// export starts, so that the rows can be written on another thread and without a lookup per bill.
struct CsvExportContext
{
    // The signed-in user's id and name ("" while nobody is signed in).
    QString signedInUserId = QStringLiteral("");
    QString signedInUserName = QStringLiteral("");
    // The user's base currency (the currency of a bill without a currency record).
    QString baseCurrency = QStringLiteral("CNY");
    // Whether the system locale's country is mainland China (the texts of the flag column).
    bool chineseMain = false;
    // The image host that stored image keys are appended to.
    QString imageHost;
    // The type titles without category, and "Other", in the display language.
    QHash<int, QString> typeTitles;
    QString otherTitle = QStringLiteral("Other");

    // The context of this run: the user signed in to `session`, the switches, the locale and the
    // display language of the catalogue.
    static CsvExportContext current(const UserSession &session);
};

// A text cell as a row's source holds it: the UTF-16 of a QString, or the UTF-8 bytes of a
// column of the bill table read in place. Either is written to the file as UTF-8, the bytes as
// `utf8Text` reads them (well-formed text as it stands, invalid bytes as U+FFFD).
struct CsvText
{
    QStringView utf16 {};
    std::string_view utf8 {};
    bool isUtf8 = false;

    CsvText() = default;
    CsvText(const QString &text)
        : utf16(text)
    { }
    CsvText(QStringView text)
        : utf16(text)
    { }
    static CsvText bytes(std::string_view utf8)
    {
        CsvText text;
        text.utf8 = utf8;
        text.isUtf8 = true;
        return text;
    }
    bool isEmpty() const { return isUtf8 ? utf8.empty() : utf16.isEmpty(); }
    // The text ("" for none).
    QString toString() const;
};

// What a bill's row is made of, however the bill was read: a `Bill` (`CsvExporter::valuesOf`),
// or a row of the bill table read in place without one (ExportRowStream). Pointers and texts
// are views, valid while the row is written.
struct CsvBillValues
{
    qint64 id = 0;
    qint64 time = 0;
    int type = 0;
    double money = 0;
    // The bill's category and its parent as the bill loader fills them (none: not found).
    const Category *category = nullptr;
    const Category *parentCategory = nullptr;
    const BillExtra *extra = nullptr;
    // The account columns: the bill's `fromact` and `targetact`, which the export's readers
    // fill from the bill's account ids (ExportAccountNames).
    CsvText fromact {};
    CsvText targetact {};
    CsvText remark {};
    // The name stored with the bill ("" for none), and whether its user is the signed-in one.
    CsvText userName {};
    bool bySignedInUser = false;
    // A reimbursable expense reimbursed in the old or the new way (`Bill::hasBaoxiaoedCompat`).
    bool baoxiaoed = false;
    // The names of the bill's tags found, joined by "#" (null for none).
    QString tags {};
    // The image keys; null for none.
    const QStringList *images = nullptr;
};

// Writes bills to the CSV file that other programs read: UTF-8 with a byte-order mark, the
// eighteen Chinese headers (`getCsvTitle`), one row per bill in the order given, fields separated
// by "," and rows by CRLF, with no line end after the last row (a file of only the header has
// none at all). A field is quoted exactly when it holds ",", '"', CR or LF, its quotes doubled;
// nothing else is quoted. A text cell (remarks, names, tags, accounts, titles: what other members
// and imported files wrote) that begins with "=", "+", "-", "@", a tab or a carriage return gets
// a leading apostrophe, so a spreadsheet opening the file shows it as text instead of running
// it as a formula; ids, times and amounts are written as they are (an amount may begin with
// "-").
//
// The file is written through QSaveFile: `open`, any number of `appendBills` or `appendRow`
// (rows formatted as UTF-8 into one buffer, written in blocks of about 2 MB, never the whole
// file as one text), then `commit`. Only a committed file replaces the target; a failure on
// the way leaves no partial file and an earlier file at the path untouched. Row formatting asks
// no locale and builds no QDateTime: times go through LocalZone, amounts through
// doubleToString. Not tied to a thread: an exporter may be made, filled and committed on any
// one thread.
class CsvExporter
{
public:
    CsvExporter(QString filePath, CsvExportContext context);

    const QString &filePath() const { return filePath_; }
    const CsvExportContext &context() const { return context_; }

    // Opens the target and writes the byte-order mark and the header row.
    bool open();
    // Writes a row per bill after the rows so far.
    bool appendBills(const QList<Bill> &bills);
    // Writes the row of `values` after the rows so far; false once writing failed (or before
    // `open`).
    bool appendRow(const CsvBillValues &values);
    // Whether the file is open and nothing failed so far.
    bool isOpen() const { return bool(file_); }
    // Replaces the target by what was written; false (and the target untouched) on any failure.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // The reason of the last failure ("" when none).
    QString errorString() const { return error_; }
    // Rows written so far.
    qint64 rowCount() const { return rows_; }

    // The whole file in one call: open, the rows of `bills`, commit. True when committed.
    bool startExport(const QList<Bill> &bills);

    // The header row.
    static QStringList getCsvTitle();
    // The eighteen fields of `bill`'s row.
    QStringList parseData(const Bill &bill) const;
    // The row's values of `bill` (views into `bill`, which must outlive them).
    CsvBillValues valuesOf(const Bill &bill) const;

    // "nx" followed by the id.
    static QString wrapBillId(qint64 id);
    // The reimbursement source ("bxsid" > 0), else the refund source ("refundsid" > 0), as a
    // wrapped id; "" for neither.
    static QString getSourceBillId(const Bill &bill);
    // The bill's user name, else the signed-in user's name for his own bill, else "".
    QString parseUserName(const Bill &bill) const;
    // The flag texts: "不计收支&预算", "不计收支", "不计预算" in China, else "nc&nb", "nc", "nb".
    static QString parseBillFlag(const Bill &bill, bool chineseMain);
    // The tag names joined by "#".
    static QString parseTags(const Bill &bill);
    // The full-size addresses of the images joined by ",".
    QString parseRealImageUrls(const Bill &bill) const;
    // "yyyy-MM-dd HH:mm:ss" of local time.
    static QString time2DateTime(qint64 seconds);
    // Appends the text cell `field` to `out` under the formula and quoting rules.
    static void appendField(QString &out, const QString &field);
    // Whether a spreadsheet would open `field` as a formula: it begins with "=", "+", "-", "@",
    // a tab or a carriage return.
    static bool opensAsFormula(const QString &field);

    // A text cell that many rows repeat (a type title, the base currency, the signed-in user's
    // name), with its bytes in the file worked out once.
    struct FixedCell
    {
        QString text;
        std::string bytes;
    };

private:
    // Hands the row's fields in order to `sink` (its `text` for a field under the quoting rule,
    // its `plain` for one that never needs quotes): the one place the columns are made, for the
    // file's rows and for `parseData`.
    template<typename Sink> void fieldsOf(const CsvBillValues &bill, Sink &sink) const;
    QString imageUrls(const QStringList &images) const;
    bool writeBuffer();
    bool fail(const QString &reason);

    QString filePath_;
    CsvExportContext context_;
    // The context's repeated cells: the type titles, "Other", the base currency, the user's name.
    QHash<int, FixedCell> typeCells_;
    FixedCell otherCell_;
    FixedCell baseCurrencyCell_;
    FixedCell userNameCell_;
    std::unique_ptr<QSaveFile> file_;
    std::string buffer_; // UTF-8
    QString error_ = QStringLiteral("");
    qint64 rows_ = 0;
};

// The exporter of a file (there is one kind, CSV).
class ExportFactory
{
public:
    static std::unique_ptr<CsvExporter> getExporter(
        const QString &filePath, const CsvExportContext &context);
};
