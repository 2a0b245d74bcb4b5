#pragma once

#include <QHash>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <memory>

class Bill;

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

    // The context of this run: the signed-in user, the switches, the locale and the display
    // language of the catalogue.
    static CsvExportContext current();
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
// The file is written through QSaveFile: `open`, any number of `appendBills` (rows formatted into
// one buffer and written in chunks, never the whole file as one text), then `commit`. Only a
// committed file replaces the target; a failure on the way leaves no partial file and an earlier
// file at the path untouched. Row formatting asks no locale and builds no QDateTime: times go
// through LocalZone, amounts through doubleToString. Not tied to a thread: an exporter may be
// made, filled and committed on any one thread.
class CsvExporter
{
public:
    CsvExporter(QString filePath, CsvExportContext context);

    const QString &filePath() const { return filePath_; }

    // Opens the target and writes the byte-order mark and the header row.
    bool open();
    // Writes a row per bill after the rows so far.
    bool appendBills(const QList<Bill> &bills);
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

private:
    // Hands the row's fields in order to `sink` (its `text` for a field under the quoting rule,
    // its `plain` for one that never needs quotes): the one place the columns are made, for the
    // file's rows and for `parseData`.
    template<typename Sink> void fieldsOf(const Bill &bill, Sink &sink) const;
    void appendRow(QString &out, const Bill &bill) const;
    bool writeBuffer();
    bool fail(const QString &reason);

    QString filePath_;
    CsvExportContext context_;
    std::unique_ptr<QSaveFile> file_;
    QString buffer_;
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
