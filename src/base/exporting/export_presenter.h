#pragma once

#include "base/exporting/csv_exporter.h"
#include "base/exporting/export_bill_reader.h"
#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class BackgroundReader;
class Database;
class UserSession;

// What an export did: the bills written, and whether the file was committed.
struct ExportOutcome
{
    qint64 count = 0;
    bool written = false;
};

// The rows of the bill type sheet of the export page and what a tap does, without the sheet.
// No working set until the first tap (or an opening with a set): no row is marked. A tap adds
// the type: -1 leaves only -1, another type drops -1 and joins the others (a chosen type stays
// chosen).
class ExportBillTypeState
{
public:
    explicit ExportBillTypeState(std::optional<QList<int>> types = std::nullopt);

    // The rows in order: -1 (all), 0, 1, 5, 2, 3, 20, 21.
    static const QList<int> &rows();
    bool isChosen(int type) const { return working_ && working_->contains(type); }
    // Adds `type`; true when the set then holds -1 (the sheet picks at once).
    bool tap(int type);
    // The set to hand to the page (none when nothing was tapped nor given).
    const std::optional<QList<int>> &working() const { return working_; }

private:
    std::optional<QList<int>> working_;
};

// The export page without its widgets: the options (books, order, period, types, accounts),
// their labels, the suggested file name and the export itself. The export reads and writes on a
// background thread (a file without a background connection: on the event loop), a chunk of
// bills at a time, so that the window stays live whatever the number of bills; `progress` counts
// the bills written so far. The answer reaches the page only while the presenter lives.
class ExportPresenter : public QObject
{
    Q_OBJECT
public:
    // Asks where to save, starting from the suggested name; none when cancelled.
    using AskSavePath = std::function<std::optional<QString>(const QString &suggestedName)>;
    // The kind of file the save dialog offers.
    static inline const QString kFileFilter = QStringLiteral("*.csv");

    // `db` null: the application's database.
    ExportPresenter(Database *db, UserSession &session, QObject *parent = nullptr);
    ~ExportPresenter() override;

    StateHolder<bool> busy { false };
    // Set once the save dialog gave a location; cleared by any option change.
    StateHolder<std::optional<QString>> lastFilePath { std::nullopt };
    StateHolder<qint64> lastCount { 0 };
    StateHolder<bool> sortDesc { true };
    StateHolder<QList<Book>> books;
    StateHolder<DateFilter> date;
    // None: every type.
    StateHolder<std::optional<QList<int>>> types { std::nullopt };
    // Empty: every account.
    StateHolder<QList<Asset>> assets;
    // Bills written by the export under way.
    qint64 progress() const { return progress_->load(); }

    void flipSort();
    void setBooks(const QList<Book> &chosen);
    void setDate(const DateFilter &filter);
    void setTypes(const std::optional<QList<int>> &chosen);
    void setAssets(const QList<Asset> &chosen);

    // Labels of the rows.
    QString bookLabel() const;
    QString dateLabel() const;
    QString typeLabel() const;
    QString assetLabel() const;

    // The query of the options.
    ExportQuery query() const;
    // "Nelvox_" + the book's name (one book) or "books" + their number, cleaned by
    // `filterFileName`, "_", the local time stamp "yyyy-MM-dd_HHmmss" of `now`, ".csv".
    static QString suggestedFileName(const QStringList &bookNames, const QDateTime &now);
    // `name` without "\\" / : * ? " < > |.
    static QString filterFileName(const QString &name);

    // The export: no book -> "Please select which ledger to export"; no bill -> "No data"; a
    // cancelled dialog -> "Export Failed!"; then the file is written and the toast is "Export
    // Completed!" when it was committed and exists, "Export Failed!" otherwise. Ignored while
    // busy.
    void startExport(AskSavePath askSavePath);

private:
    // Forgets the last result after an option change.
    void reset();
    void finish(const QString &message, qint64 count);

    Database &db_;
    UserSession &session_;
    std::shared_ptr<std::atomic<qint64>> progress_;
    std::unique_ptr<BackgroundReader> reader_;
};
