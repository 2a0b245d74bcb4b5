/*
 * Turns the options chosen on the export page into one `ExportQuery` and runs the export in two
 * background reads with the save dialog between them. The setters store an option and drop the
 * last file path; the labels and `query` derive their values from the stored options on each call.
 * `startExport` takes a copy of the query, probes for a bill, asks for a path, then writes, and
 * `finish` closes the run. `busy` spans the whole run, and the counter behind `progress_` is
 * shared with the writing task. `ExportBillTypeState` keeps the working set of bill types apart
 * from this, until it is handed over through `setTypes`.
 */
#include "base/exporting/export_presenter.h"

#include "base/book/user_session.h"
#include "base/database/background_reader.h"
#include "base/database/db_provider.h"
#include "base/exporting/export_row_stream.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/texts/record_texts.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QFileInfo>
#include <QLocale>

ExportBillTypeState::ExportBillTypeState(std::optional<QList<int>> types)
    : working_(std::move(types))
{ }

const QList<int> &ExportBillTypeState::rows()
{
    static const QList<int> kRows = { Bill::kTypeAll, Bill::kTypeSpend, Bill::kTypeIncome,
        Bill::kTypeBaoxiao, Bill::kTypeTransfer, Bill::kTypeCreditRepay, Bill::kTypeRefund,
        Bill::kTypeBaoxiaoRecord };
    return kRows;
}

bool ExportBillTypeState::tap(int type)
{
    // The first tap starts from the set holding only -1, so tapping type 0 on an untouched sheet
    // goes from none to {-1}, then {} and at last {0}.
    if (!working_)
        working_ = QList<int> { Bill::kTypeAll };
    if (type == Bill::kTypeAll) {
        working_ = QList<int> { Bill::kTypeAll };
    } else {
        working_->removeAll(Bill::kTypeAll);
        // The list serves as a set: a second tap on a chosen type neither removes it nor adds it
        // twice.
        if (!working_->contains(type))
            working_->append(type);
    }
    return working_->contains(Bill::kTypeAll);
}

// `reader_` is built from `db_`, so `db_` must stay declared before it in the class: members are
// initialised in the order of their declaration.
ExportPresenter::ExportPresenter(Database *db, UserSession &session, QObject *parent)
    : QObject(parent)
    , db_(db ? *db : DBProvider::instance().database())
    , session_(session)
    , progress_(std::make_shared<std::atomic<qint64>>(0))
    , reader_(std::make_unique<BackgroundReader>(db_))
{
    books.set({ session_.currentBook() });
}

// Defined here because the header only declares `BackgroundReader`, and the `unique_ptr` needs the
// complete type to delete it.
ExportPresenter::~ExportPresenter() = default;

void ExportPresenter::reset()
{
    // Only the path is cleared; `lastCount` keeps its number until the next `finish`.
    lastFilePath.set(std::nullopt);
}

void ExportPresenter::flipSort()
{
    sortDesc.set(!sortDesc.get());
    reset();
}

void ExportPresenter::setBooks(const QList<Book> &chosen)
{
    books.set(chosen);
    reset();
}

void ExportPresenter::setDate(const DateFilter &filter)
{
    date.set(filter);
    reset();
}

void ExportPresenter::setTypes(const std::optional<QList<int>> &chosen)
{
    types.set(chosen);
    reset();
}

void ExportPresenter::setAssets(const QList<Asset> &chosen)
{
    assets.set(chosen);
    reset();
}

QString ExportPresenter::bookLabel() const
{
    if (books.get().isEmpty())
        return S::current().common_to_select();
    QStringList names;
    for (const Book &book : books.get())
        names << RecordTexts::bookName(book);
    return names.join(u',');
}

QString ExportPresenter::dateLabel() const
{
    const DateFilter &filter = date.get();
    // A range is spelled out only when both ends are set; an open-ended filter gets its title from
    // `RecordTexts`.
    if (filter.start() && filter.end() && !filter.isThis2Year())
        return DateTimeExtension::formattedDate(filter.start()->date()) + QStringLiteral(" ~ ")
            + DateTimeExtension::formattedDate(filter.end()->date());
    return RecordTexts::dateFilterTitle(filter);
}

QString ExportPresenter::typeLabel() const
{
    const std::optional<QList<int>> &chosen = types.get();
    if (!chosen || chosen->contains(Bill::kTypeAll))
        return S::current().all();
    QStringList titles;
    for (int type : *chosen)
        titles << RecordTexts::billTitle(type, nullptr, -1, false);
    return titles.join(u',');
}

QString ExportPresenter::assetLabel() const
{
    const QList<Asset> &chosen = assets.get();
    if (chosen.isEmpty())
        return S::current().all();
    if (chosen.size() == 1)
        return chosen.first().name;
    return withParentheses(S::current().asset_title_short(), QString::number(chosen.size()));
}

ExportQuery ExportPresenter::query() const
{
    ExportQuery q;
    for (const Asset &asset : assets.get())
        q.assetIds.insert(asset.assetId);
    for (const Book &book : books.get())
        q.bookIds.append(book.bookId);
    q.date = date.get();
    q.sortDesc = sortDesc.get();
    // No chosen set becomes an empty list, which the query takes as every type.
    q.types = types.get().value_or(QList<int> {});
    q.userId = session_.userId();
    if (q.userId.isNull())
        q.userId = QStringLiteral("");
    return q;
}

QString ExportPresenter::filterFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    // Forbidden characters are dropped, not replaced, so "A/B: C" becomes "AB C".
    for (QChar c : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            continue;
        out += c;
    }
    return out;
}

QString ExportPresenter::suggestedFileName(const QStringList &bookNames, const QDateTime &now)
{
    // One book gives its own name, three give "books3".
    const QString part = bookNames.size() == 1
        ? bookNames.first()
        : QStringLiteral("books") + QString::number(bookNames.size());
    // The C locale keeps the stamp independent of the user's language, and the time has no colons,
    // which some file systems refuse: 14:07:09 is written 140709.
    const QString stamp
        = QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd_HHmmss"));
    return QStringLiteral("Nelvox_") + filterFileName(part) + u'_' + stamp + QStringLiteral(".csv");
}

// Each path that ends a run after `busy` was set must come through here, or later calls of
// `startExport` would be ignored.
void ExportPresenter::finish(const QString &message, qint64 count)
{
    toast(message);
    busy.set(false);
    lastCount.set(count);
}

void ExportPresenter::startExport(AskSavePath askSavePath)
{
    if (busy.get())
        return;
    if (books.get().isEmpty()) {
        toast(S::current().export_book_empty());
        return;
    }
    busy.set(true);
    // Cleared before the probe, so that the page does not show the previous run's number while the
    // dialog is open.
    progress_->store(0);
    // Both reads capture this copy, so an option changed during the run does not alter which bills
    // are written.
    const ExportQuery q = query();
    // One query tells whether there is anything to write, before the dialog asks where.
    std::function<bool(Database &)> probe
        = [q](Database &db) { return ExportBillReader::anyBill(db, q); };
    QCoro::Task<std::optional<bool>> any = reader_->read<bool>(std::move(probe));
    whenDone(
        std::move(any), this,
        [this, q, askSavePath](std::optional<bool> found) {
            if (!found || !*found) {
                finish(S::current().common_no_data(), 0);
                return;
            }
            QStringList names;
            for (const Book &book : books.get())
                names << RecordTexts::bookName(book);
            const std::optional<QString> path = askSavePath(suggestedFileName(names, Clock::now()));
            if (!path || path->isEmpty()) {
                finish(S::current().export_failed(), 0);
                return;
            }
            // The bills are those of the user signed in when the export began: none of them is
            // written once he has signed out or another user has signed in while the dialog was
            // open.
            if (session_.userId() != q.userId) {
                qInfo().noquote() << "=====export: not written, its user is no longer signed in";
                finish(S::current().export_failed(), 0);
                return;
            }
            lastFilePath.set(*path);
            // The task captures copies and the shared counter, not the presenter, so it can go on
            // counting after the presenter is gone. The context is taken from the session here,
            // before the task starts.
            std::function<ExportOutcome(Database &)> write
                = [q, file = *path, context = CsvExportContext::current(session_),
                      progress = progress_](Database &db) {
                      ExportOutcome outcome;
                      std::unique_ptr<CsvExporter> exporter
                          = ExportFactory::getExporter(file, context);
                      // After a failed write the bills are still counted: the page shows
                      // the number selected beside the path it could not write.
                      const bool opened = exporter->open();
                      outcome.count = ExportRowStream(db, q).writeTo(
                          *exporter, [&progress](qint64 n) { progress->store(n); });
                      // `commit` is reached only when `open` succeeded and `writeTo` did not
                      // throw.
                      outcome.written = opened && exporter->commit();
                      return outcome;
                  };
            QCoro::Task<std::optional<ExportOutcome>> task
                = reader_->read<ExportOutcome>(std::move(write));
            whenDone(
                std::move(task), this,
                [this, file = *path](std::optional<ExportOutcome> outcome) {
                    const bool done = outcome && outcome->written && QFileInfo::exists(file);
                    // The count is handed on even when the write failed; it is 0 only without an
                    // outcome or when no bill was selected.
                    finish(done ? S::current().export_finished() : S::current().export_failed(),
                        outcome ? outcome->count : 0);
                },
                [this](const TaskFailure &) { finish(S::current().export_failed(), 0); });
        },
        [this](const TaskFailure &) { finish(S::current().export_failed(), 0); });
}
