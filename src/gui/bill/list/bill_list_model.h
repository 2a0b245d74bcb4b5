#pragma once

#include "base/bill/bill_row_content.h"
#include "base/book/user_session.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/bill_list/stat_set.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AbsRangeBillList;
class PartQueue;

// How the rows of one list look and act (the named arguments of a bill row). Fields in
// alphabetical order.
struct BillListViewOptions
{
    // A tap on a bill row opens its detail sheet (or a pack's page).
    bool canClick = true;
    // The detail sheet opened from a row shows its action buttons.
    bool editable = true;
    // The prefix at the left: 0 the type dot, 1 a round and 2 a rounded-square box holding the
    // category's icon, any other value nothing. The default is the user's setting
    // "BillCategoryIconStyle".
    int iconStyle = -1;
    // The initial state of a row's check box in selection mode (none: unticked).
    std::function<bool(const Bill &)> isChecked {};
    // Selection mode: given, a check box replaces the prefix (even without `withPrefixDot`) and
    // each toggle calls it with the row's bill.
    std::function<void(const Bill &)> onCheckClicked {};
    // Asked before a toggle; an answer of false cancels it, none or true lets it go ahead.
    std::function<std::optional<bool>(const Bill &)> onPreCheckClicked {};
    // Date, book chip and the signed-in user. Left null, `signedInUserId` follows the model's
    // session each time rows are built: the user signed in at that moment. `peakPeriod` set
    // forces the peak-period form; left false, rows built during a network peak period leave out
    // "[Not Synchronized]" and rows built outside one show it. A long-lived list thus follows a
    // sign-out and the end or start of a peak period at its next rows.
    BillRowOptions row {};
    // A divider along the top edge of each bill row.
    bool withDivider = true;
    // The prefix (dot or icon); without it a blank of 16.
    bool withPrefixDot = true;
};

// One display row: a group header or a bill, with everything it paints worked out once when the
// rows are set (never per paint).
struct BillListRowData
{
    // A header, a bill row, a bill in the preview of an import, a bill of an installment plan.
    // The last two do not react to taps.
    enum class Kind : quint8 { Group, Bill, ImportBill, PlanBill };
    Kind kind = Kind::Bill;
    // Group headers: the title, the right-hand text and an optional hint under the title (a
    // header with a hint shows no right-hand text).
    QString title;
    QString rightText;
    QString hint;
    qsizetype groupIndex = -1; // the header's group in the list, -1 for a free header
    // Bills.
    BillRowContent content;
    // ImportBill and PlanBill; null on other rows (a bill row holds its bill once, in `content`).
    std::shared_ptr<const BillSideRowContent> side;
    QString thumbnailUrl; // the first image's small address when it may be fetched, else null
    bool roundTop = false;
    bool roundBottom = false; // the last row of its group or list
    bool checked = false; // the check box of selection mode
};

// The one model of every list of bills: the display rows of a grouped bill list (headers and
// bills interleaved, in display order) or a plain run of bills, painted by `BillItemDelegate`.
// A row's content is computed when the rows are set, so scrolling and repainting never look at
// a bill's extra data again.
class BillListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // int: BillListRowData::Kind
        BillIdRole, // qint64: the shown bill's id; none on headers
    };

    // `session`: whom rows are built for when the options leave the signed-in user open.
    explicit BillListModel(
        UserSession &session, BillListViewOptions options = {}, QObject *parent = nullptr);

    const BillListViewOptions &options() const { return options_; }
    void setOptions(const BillListViewOptions &options);

    // The rows of `list` (copied: the list may change or go afterwards). Headers of debt groups
    // have no right-hand text.
    void setList(const AbsRangeBillList &list);
    // `setList` a part at a time, for a long list shown while it opens: the rows of the first
    // `firstRows` rows of `list` at once, then `rowsPerTurn` more each `Timers::kNextPartMs`
    // (the event loop rested between parts). The parts built are held back and appended in one
    // insertion once the last is built, or earlier by `showBuiltRows`: a part appended below the
    // screen would make the view lay out and repaint the rows on show, which have not changed.
    // The list's bills are kept (shared) for the parts still to come, so the list may change
    // or go meanwhile; the headers are made at once. The rows end as `setList` leaves them.
    // Any other change of the rows stops the parts (those held back go with them);
    // `patchList` first builds the rest (`finishRows`).
    void setListInParts(const AbsRangeBillList &list, int firstRows, int rowsPerTurn);
    // Appends the rows of `setListInParts` built so far and held back (the user scrolls towards
    // the end of those on show); the rest keep their turns.
    void showBuiltRows();
    // The parts of `setListInParts` take their turns in `queue` (not owned; null, the default:
    // a timer of their own), among the other parts of the page queued there.
    void setPartQueue(PartQueue *queue);
    // Whether rows of `setListInParts` are still to come (built or not).
    bool rowsPending() const { return pending_.has_value(); }
    // Builds the rows still to come at once and appends them.
    void finishRows();
    // The rows of `list` when it differs from the list the rows were last set from only in the
    // bills with the ids `changedBillIds` (added, edited or removed): the rows of those bills
    // and of the headers of groups holding only them are inserted, removed or changed one by
    // one, the headers of the groups they left or joined are worked out again and every other
    // row stays as it is, so the view re-lays only what moved. The rows end as `setList` would
    // leave them; when they cannot be matched so (rows not set from a list, rows built for
    // another user or peak period, another change than the one named) the list is set anew
    // with `setList`.
    void patchList(const AbsRangeBillList &list, const QList<qint64> &changedBillIds);
    // `bills` as one run without headers, the first row rounded at the top and the last at the
    // bottom (the short lists of a detail sheet).
    void setBills(const QList<Bill> &bills);
    // The preview of an import as one run (rounded like `setBills`).
    void setImportBills(const QList<ImportBill> &bills);
    // The bills of an installment plan in plan order, numbered from 1; those after `nowSeconds`
    // are marked as still to come.
    void setInstallmentBills(const QList<Bill> &bills, qint64 nowSeconds);
    void clear();

    // -- Rows read page by page (a list grouped by local month too large to read whole) -------
    // Starts empty paged rows of a list in `currency` (null: the base currency): the first page
    // is on its way; `requestMore` asks for the page after the last one, called by `fetchMore`
    // at most once until that page is appended.
    void startPages(std::function<void()> requestMore, const QString &currency = QString());
    // Appends the rows of the next page: `bills` in the list's order (`newestFirst` or oldest
    // first), `next` the bill after them (none: the list ends here) and the figures of the
    // months the bills fall in (year * 100 + month). The rows end as `setList` would give them
    // for the whole list up to these bills: a month header where a month opens (its figures
    // over the whole month), none for a month the last page left open, and the bottom of the
    // last bill rounded only when the month ends with it.
    void appendPage(const QList<Bill> &bills, const std::optional<Bill> &next,
        const QHash<int, StatSet> &monthFigures, bool newestFirst);
    // Appends the rows of the next page of a list whose pages never end inside a row group
    // (a day of an import pack): `page` holds the page's bills grouped on their own, `next` the
    // bill after them (none: the list ends here). The rows end as `setList` would give them for
    // the whole list up to these bills.
    void appendGroupedPage(const AbsRangeBillList &page, const std::optional<Bill> &next);
    // Appends the rows of the next page of a plain run (the short form of `setBills`, read page
    // by page): `bills` as bill rows without headers, `next` the bill after them (none: the run
    // ends here). The rows end as `setBills` would give them for the run up to these bills: the
    // first row rounded at the top, the last at the bottom only when the run ends with it.
    void appendBills(const QList<Bill> &bills, const std::optional<Bill> &next);
    // Removes the row of the bill with `billId` from a plain run (`setBills` or `appendBills`),
    // the rows that now begin or end the run rounded as `setBills` would round them. Whether a
    // row went (never from rows of a grouped list).
    bool removeBillRow(qint64 billId);
    bool isPaged() const { return paging_.has_value(); }
    // The last bill of the pages appended, none before the first.
    const std::optional<Bill> &lastPagedBill() const;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    const BillListRowData *rowAt(int row) const;
    // The row of the bill with `billId`, -1 for none.
    int rowOfBill(qint64 billId) const;

    bool selectionMode() const { return bool(options_.onCheckClicked); }
    // A tap on the check box of bill row `row` in selection mode: asks `onPreCheckClicked`, and
    // unless it answers false inverts the box and calls `onCheckClicked`. Answers whether the box
    // changed.
    bool toggleCheck(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // A header row of its own (the free headers of `buildCommonGroup`).
    static BillListRowData commonGroup(
        const QString &title, const QString &rightText, const QString &hint = QString());
    // The row of `bill` under this model's options (lists with rows of their own kind between
    // the bills, such as an account's detail list, paint it with `BillItemDelegate::paintRow`).
    BillListRowData billRow(const Bill &bill) const;
    // The same with row options worked out once for a whole run of bills (`currentRowOptions`).
    BillListRowData billRow(const Bill &bill, const BillRowOptions &row) const;
    // The row options rows are built with now: the given ones, with the signed-in user and the
    // peak period of this moment where the options leave them to the application.
    BillRowOptions currentRowOptions() const;

private:
    // Puts the rows of a page read after the last one at the end of the list.
    void appendRows(std::vector<std::unique_ptr<BillListRowData>> fresh);
    // What a row of a list stands for, to match the rows of two lists: a header, a bill (its
    // id) or a pack bill (its pack and account).
    struct RowKey
    {
        enum class Kind : quint8 { Group, Bill, Pack };
        Kind kind = Kind::Group;
        qint64 id = 0;
        qint64 assetId = 0;
        bool operator==(const RowKey &) const = default;
    };
    static RowKey keyOf(const AbsRangeBillList &list, qsizetype row);
    // The header row of group row `row` of `list`.
    static BillListRowData headerRow(const AbsRangeBillList &list, qsizetype row);
    // Row `row` of `list` (a bill or pack row) under `rowOptions`.
    BillListRowData listBillRow(
        const AbsRangeBillList &list, qsizetype row, const BillRowOptions &rowOptions) const;
    void fillApplicationFacts();
    void forgetList();
    // Builds up to `count` rows still to come: inside the model's reset straight into the rows
    // (the view is told by the reset), else held back in `built`; appends those held back once
    // the last is built, else schedules the next part.
    void buildPendingRows(size_t count, bool inReset);

    struct Paging
    {
        std::function<void()> requestMore;
        QString currency;
        bool more = false; // a page follows the last one appended
        bool waiting = true; // a page was asked for and has not come
        std::optional<Bill> lastBill;
        int lastMonth = 0; // the month of the last bill, 0 before the first page
        qsizetype groups = 0; // headers appended, the next header's group index
    };
    // A page asked for has come: notes it and whether another follows (`next`); the paging to
    // append to, or none when the list does not page or the page holds no bills.
    Paging *pageArrived(bool empty, const std::optional<Bill> &next);

    BillListViewOptions options_;
    UserSession &session_;
    // Each row on the heap: a row inserted or removed moves pointers, not rows.
    std::vector<std::unique_ptr<BillListRowData>> rows_;
    // Set by `setList` and kept up by `patchList`: the key of each row and the row options the
    // rows were built with; empty for rows of another source.
    std::vector<RowKey> keys_;
    BillRowOptions listRowOptions_;
    bool fromList_ = false;
    std::optional<Paging> paging_;

    // The rows `setListInParts` has still to build, in order, with what they are made of.
    struct PendingRow
    {
        BillListRow source; // the list's row: a header, or its bill or pack bill
        std::unique_ptr<BillListRowData> header; // made at once
        RowKey key;
    };
    struct PendingRows
    {
        QList<Bill> bills; // the list's bills, shared
        std::vector<Bill> packs;
        std::vector<PendingRow> rows;
        size_t next = 0;
        // Built after the reset, not appended yet: rows `rows_.size()` to `next - 1`.
        std::vector<std::unique_ptr<BillListRowData>> built;
        int rowsPerTurn = 1;
    };
    std::optional<PendingRows> pending_;
    QPointer<PartQueue> partQueue_;
    quint64 partsGeneration_ = 0; // raised by every change of the rows: parts of another list stop
};
