/*
 * Holds the state behind the category editor and turns taps into a single submit or a batch. The
 * library load shows the stored icons first and then, when they are missing or due, fetches a
 * newer list that goes through the same display step. Taps read the shown groups and set either
 * the chosen icon and name or the marked icons. Both kinds of submit share one busy flag, so they
 * exclude each other. The parts that wait for the server are static coroutines, which hold the
 * presenter weakly or reach it through a guarded callback, because it may be gone when the answer
 * arrives.
 */
#include "base/category/cate_submit_presenter.h"

#include "base/database/db_error.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/background_refresh.h"
#include "base/utils/handled_errors.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"

#include <QDebug>

namespace {

// Wraps a known value as a task, so a method that refuses early returns the same type as one that
// sends a request.
QCoro::Task<bool> readyBool(bool value)
{
    co_return value;
}

QCoro::Task<SubmitMultipleResult> readyBatch(SubmitMultipleResult value)
{
    co_return value;
}

// Equality by icon, name and group name instead of by position, so a mark or a tapped icon is
// still recognised after the library was rebuilt in another order.
bool sameIcon(const CategoryIcon &a, const CategoryIcon &b)
{
    return a.icon == b.icon && a.name == b.name && a.groupName == b.groupName;
}

} // namespace

CateSubmitPresenter::CateSubmitPresenter(
    CateSubmitArgs args, UserSession &session, Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , args_(std::move(args))
    , presenter_(db, std::move(userId), session)
    , icons_(db)
{
    if (args_.category) {
        // An empty icon becomes a null string, the value that stands for no icon in `chosenIcon`.
        chosenIcon.set(args_.category->icon.isEmpty() ? QString() : args_.category->icon);
        name.set(args_.category->name);
    }
}

int CateSubmitPresenter::kind() const
{
    // An existing category decides first, then the parent, so a sub-category takes its parent's
    // type even when `args_.type` says otherwise.
    if (args_.category)
        return args_.category->type;
    if (args_.parent)
        return args_.parent->type;
    return args_.type;
}

QString CateSubmitPresenter::title() const
{
    const S &s = S::current();
    if (isEditing())
        return s.category_title_edit();
    return isSubForm() ? s.category_title_add_sub() : s.category_title_add_parent();
}

QString CateSubmitPresenter::nameLabel() const
{
    return isSubForm() ? S::current().category_submit_sub_name()
                       : S::current().category_submit_name();
}

QString CateSubmitPresenter::successToast() const
{
    return isEditing() ? S::current().category_edit_done() : S::current().category_add_done();
}

qint64 CateSubmitPresenter::parentId() const
{
    // -1 stands for no parent; new first-level categories and edits opened without a parent send
    // it.
    return args_.parent ? args_.parent->id.value_or(-1) : -1;
}

void CateSubmitPresenter::startLibraryLoad()
{
    // Set once and never reset, so calling this again, for instance when the page is shown anew,
    // starts no second load.
    if (loadStarted_)
        return;
    loadStarted_ = true;
    // Busy from now: the stored library is read after the delay.
    const auto afterDelay = loader_.loadAnswered<bool>([this](bool) { loadStored(); });
    Timers::singleShot(kLoadDelayMs, this, [afterDelay] { afterDelay(true); });
}

void CateSubmitPresenter::loadStored()
{
    QList<CategoryIcon> stored;
    try {
        stored = icons_.getAll();
    } catch (const DbError &e) {
        // Nothing stored can be read: fetch as for an empty table.
        qWarning() << "=====CateSubmitPresenter: library not read:" << e.what();
        HandledErrors::report(QStringLiteral("CateSubmitPresenter library read failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
    }
    // After a read error `stored` is still empty, so the grid is emptied here and the check below
    // goes on to fetch.
    showLibrary(stored);
    if (stored.isEmpty() || CategoryIconPresenter::needRefresh()) {
        // The page's own load: a background refresh.
        const BackgroundRefresh background;
        // The task starts running inside this call, so the request is begun while `background`
        // still exists; dropping the returned task does not stop it.
        fetchLibrary();
    }
}

QCoro::Task<> CateSubmitPresenter::fetchLibrary()
{
    // Runs only while this fetch is the latest load and the presenter lives.
    auto answer = loader_.loadAnswered<std::optional<QList<CategoryIcon>>>(
        [this](const std::optional<QList<CategoryIcon>> &library) {
            // No value means the fetch failed, and the groups on screen stay. An empty list is a
            // valid answer and does replace them.
            if (library)
                showLibrary(*library);
        });
    return runFetch(std::move(answer), icons_.refresh());
}

QCoro::Task<> CateSubmitPresenter::runFetch(
    std::function<void(std::optional<QList<CategoryIcon>>)> answer,
    QCoro::Task<std::optional<QList<CategoryIcon>>> request)
{
    std::optional<QList<CategoryIcon>> library = co_await std::move(request);
    // Recorded before the answer is handed on and without touching the presenter, so the stamp is
    // also written when the fetch failed or the page was closed meanwhile.
    CategoryIconPresenter::recordRefresh();
    answer(std::move(library));
}

void CateSubmitPresenter::showLibrary(const QList<CategoryIcon> &library)
{
    QList<CategoryIconGroup> built = CategoryIconPresenter::buildGroups(library);
    // Corrected before the new groups are set, so whoever reacts to them finds an index that fits:
    // with group 4 shown and 3 groups arriving, it goes back to 0. With no groups it is 0 too, so
    // readers still have to check for an empty list.
    if (shownGroup.get() >= built.size())
        shownGroup.set(0);
    chosenIcons.set({});
    groups.set(std::move(built));
}

void CateSubmitPresenter::showGroup(int index)
{
    if (index >= 0 && index < groups.get().size())
        shownGroup.set(index);
}

void CateSubmitPresenter::clickItem(int group, int position)
{
    const QList<CategoryIconGroup> &all = groups.get();
    // Both indexes are checked against the current groups, since a new library may have replaced
    // the ones the tap was aimed at.
    if (group < 0 || group >= all.size() || position < 0 || position >= all[group].icons.size())
        return;
    const CategoryIcon icon = all[group].icons[position];
    if (multipleMode.get()) {
        chosenIcons.update([&icon](QList<CategoryIcon> &marked) {
            for (qsizetype i = 0; i < marked.size(); ++i) {
                // A marked icon is removed and the function left; reaching the end of the loop
                // means it was not marked, so it is appended and marking order is kept.
                if (sameIcon(marked[i], icon)) {
                    marked.removeAt(i);
                    // Leaves just the lambda, and has to come right after the removal because the
                    // loop index no longer fits the list.
                    return;
                }
            }
            marked.append(icon);
        });
        return;
    }
    // The icon already chosen by a tap, wherever a newer library put it: a name typed since
    // stays.
    if (tappedIcon_ && sameIcon(*tappedIcon_, icon))
        return;
    tappedIcon_ = icon;
    chosenIcon.set(icon.icon);
    // Cut to the length limit, so of a 25-character icon name the first 20 characters are kept.
    // When editing, a tap changes the icon alone.
    if (!isEditing())
        name.set(icon.name.left(kMaxNameLength));
}

bool CateSubmitPresenter::isMarked(const CategoryIcon &icon) const
{
    for (const CategoryIcon &marked : chosenIcons.get()) {
        if (sameIcon(marked, icon))
            return true;
    }
    return false;
}

void CateSubmitPresenter::setMultipleMode(bool on)
{
    multipleMode.set(on);
    chosenIcons.set({});
}

bool CateSubmitPresenter::needsMultipleTips()
{
    return !KV::getUserBool(kMultipleTipsKey, false);
}

void CateSubmitPresenter::confirmMultipleTips()
{
    KV::saveUserBool(kMultipleTipsKey, true);
}

QCoro::Task<bool> CateSubmitPresenter::submit()
{
    const QString trimmed = name.get().trimmed();
    // Checked before the busy flag, so a blank name shows the hint even while a submit is running.
    if (trimmed.isEmpty()) {
        toast(S::current().category_submit_name_hint());
        return readyBool(false);
    }
    if (submitting.get())
        return readyBool(false);
    // An edit takes book and id from the category itself; a new one takes the book from the
    // arguments and sends -1 as its id.
    const std::optional<qint64> bookId = args_.category ? args_.category->bookId : args_.bookId;
    const qint64 id = args_.category ? args_.category->id.value_or(-1) : -1;
    // Set before the request is created, because the task starts running at once and a second
    // submit has to be refused from then on.
    submitting.set(true);
    return runSubmit(
        this, presenter_.submit(bookId, parentId(), id, trimmed, chosenIcon.get(), kind()));
}

QCoro::Task<bool> CateSubmitPresenter::runSubmit(
    QPointer<CateSubmitPresenter> self, QCoro::Task<bool> request)
{
    const bool saved = co_await std::move(request);
    // The presenter may have been destroyed while the request ran; the caller still gets the
    // result.
    if (self)
        self->submitting.set(false);
    co_return saved;
}

CateSubmitPresenter::BatchStep CateSubmitPresenter::batchStep() const
{
    const qsizetype marked = chosenIcons.get().size();
    if (marked == 0) {
        toast(S::current().category_submit_none_marked());
        return BatchStep::NothingMarked;
    }
    // With the limit of 8, 7 marks are sent at once and 8 ask for confirmation.
    return marked < kConfirmBatchFrom ? BatchStep::SendNow : BatchStep::Confirm;
}

QString CateSubmitPresenter::batchConfirmMessage(int count)
{
    const S &s = S::current();
    return s.category_submit_batch_confirm_prefix() + QString::number(count)
        + countUnit(count, s.category_submit_batch_confirm_suffix(),
            s.category_submit_batch_confirm_suffix_one());
}

QCoro::Task<SubmitMultipleResult> CateSubmitPresenter::submitMultiple()
{
    // Refused with a default-constructed result and without a toast; the hint for no marks comes
    // from `batchStep`.
    if (submitting.get() || chosenIcons.get().isEmpty())
        return readyBatch(SubmitMultipleResult {});
    submitting.set(true);
    return runSubmitMultiple(
        this, presenter_.submitMultiple(args_.bookId, parentId(), chosenIcons.get(), kind()));
}

QCoro::Task<SubmitMultipleResult> CateSubmitPresenter::runSubmitMultiple(
    QPointer<CateSubmitPresenter> self, QCoro::Task<SubmitMultipleResult> request)
{
    const SubmitMultipleResult result = co_await std::move(request);
    if (self) {
        self->submitting.set(false);
        // Marks are cleared when the batch succeeded and at least one duplicate can be read as an
        // icon. After a failure they stay, so the same batch can be sent again.
        if (result.success && !repeatsOf(result.repeats).isEmpty())
            self->chosenIcons.set({});
    }
    co_return result;
}

QList<CategoryIcon> CateSubmitPresenter::repeatsOf(const std::optional<Json> &repeats)
{
    QList<CategoryIcon> icons;
    if (!repeats || !repeats->is_array())
        return icons;
    for (const Json &entry : *repeats) {
        if (!entry.is_object())
            continue;
        // Each entry is read on its own, so one malformed duplicate is logged and left out while
        // the others are kept.
        try {
            icons.append(CategoryIcon::fromJson(entry));
        } catch (const std::exception &e) {
            qWarning() << "=====CateSubmitPresenter: duplicate entry not read:" << e.what();
        }
    }
    return icons;
}
