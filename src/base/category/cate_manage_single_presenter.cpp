#include "base/category/cate_manage_single_presenter.h"

#include "base/database/db_error.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/background_refresh.h"
#include "base/records/filter/category_filter.h"
#include "base/utils/handled_errors.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"

#include <QDebug>
#include <QVariantList>

#include <algorithm>
#include <limits>

namespace {

bool isTabParent(const Category &category)
{
    return category.level == 1 && category.parentId == -1;
}

bool isTabChild(const Category &category)
{
    return category.level == 2 && category.parentId.value_or(-1) > 0;
}

QCoro::Task<> noRefresh()
{
    co_return;
}

QCoro::Task<CateManageSinglePresenter::DeleteCheck> tabDeleteCheckTask(
    Database *db, QCoro::Task<std::optional<DeleteCategoryCheckResult>> request, qint64 id)
{
    using Next = CateManageSinglePresenter::DeleteCheck::Next;
    const std::optional<DeleteCategoryCheckResult> result = co_await std::move(request);
    if (!result) {
        toast(S::current().common_error_failed());
        co_return CateManageSinglePresenter::DeleteCheck {};
    }
    if (result->count > 0 || result->other > 0)
        co_return CateManageSinglePresenter::DeleteCheck { Next::OpenCheckPage, *result };
    // The server knows no bill of it; bills made here and not pushed yet still need a new
    // category, or they would be pushed with none.
    qint64 local = 0;
    try {
        local = ManagePresenter::countLocalBills(db, id);
    } catch (const DbError &e) {
        qWarning() << "=====CateManageSinglePresenter: bills of" << id
                   << "not counted:" << e.what();
        HandledErrors::report(QStringLiteral("CateManageSinglePresenter deleteCheck failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
        toast(S::current().common_error_failed());
        co_return CateManageSinglePresenter::DeleteCheck {};
    }
    if (local > 0) {
        DeleteCategoryCheckResult own;
        own.count = int(std::min<qint64>(local, std::numeric_limits<int>::max()));
        co_return CateManageSinglePresenter::DeleteCheck { Next::OpenCheckPage, own };
    }
    co_return CateManageSinglePresenter::DeleteCheck { Next::DeleteNow, *result };
}

QCoro::Task<bool> tabDeleteTask(QCoro::Task<bool> request, qint64 id, int type)
{
    const bool deleted = co_await std::move(request);
    if (deleted)
        CategoryEvents::sendDeleted(id, type);
    co_return deleted;
}

} // namespace

CateManageSinglePresenter::CateManageSinglePresenter(
    Database *db, QString userId, Book book, int type, QObject *parent)
    : QObject(parent)
    , presenter_(db, std::move(userId))
    , book_(std::move(book))
    , type_(type)
{ }

void CateManageSinglePresenter::start()
{
    loadState.set(LoadState::loading());
    Timers::singleShot(kStartDelayMs, this, [this] { load(true); });
}

void CateManageSinglePresenter::load(bool thenRefresh)
{
    if (thenRefresh)
        loadState.set(LoadState::loading());
    bool readFailed = false;
    try {
        list.set(presenter_.loadList(book_.bookId, type_));
    } catch (const DbError &e) {
        qWarning() << "=====CateManageSinglePresenter: list not read:" << e.what();
        HandledErrors::report(QStringLiteral("CateManageSinglePresenter load failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
        toast(S::current().common_load_error());
        readFailed = true;
        // The tab leaves its placeholder all the same; a refresh may still fill it.
        if (!list.get())
            list.set(QList<Category> {});
    }
    if (thenRefresh) {
        // The page's own load: a background refresh.
        const BackgroundRefresh background;
        refresh(list.get()->isEmpty());
    }
    // A refresh under way ends the load.
    if (running_ == 0)
        loadState.set(
            readFailed ? LoadState::failed(S::current().common_load_error()) : LoadState::loaded());
}

EmptyReason CateManageSinglePresenter::emptyReason() const
{
    const std::optional<QList<Category>> &shown = list.get();
    if (!shown)
        return EmptyReason::none();
    return EmptyReason::of(loadState.get(), !shown->isEmpty(), presenter_.userId().isEmpty());
}

bool CateManageSinglePresenter::shouldRefresh(const Book &book, int type, bool force)
{
    return force || book.membercount > 1 || ManagePresenter::needRefresh(book.bookId, type);
}

QCoro::Task<> CateManageSinglePresenter::refresh(bool force)
{
    if (!shouldRefresh(book_, type_, force))
        return noRefresh();
    ++running_;
    refreshing.set(true);
    loadState.set(LoadState::loading());
    return runRefresh(this, presenter_.refresh(book_.bookId, type_));
}

QCoro::Task<> CateManageSinglePresenter::runRefresh(
    QPointer<CateManageSinglePresenter> self, QCoro::Task<RefreshedCategories> request)
{
    const RefreshedCategories lists = co_await std::move(request);
    if (self)
        self->refreshEnded(lists);
}

void CateManageSinglePresenter::refreshEnded(const RefreshedCategories &answer)
{
    const QList<Category> &ofType = answer.ofType(type_);
    if (!ofType.isEmpty())
        list.set(ofType);
    running_ = std::max(0, running_ - 1);
    refreshing.set(running_ > 0);
    if (running_ > 0)
        return;
    if (answer.failure) {
        const QString &message = *answer.failure;
        loadState.set(
            LoadState::failed(message.isEmpty() ? S::current().common_load_error() : message));
    } else {
        loadState.set(LoadState::loaded());
    }
}

void CateManageSinglePresenter::toggleExpanded(qint64 id)
{
    expanded.update([id](QSet<qint64> &ids) {
        if (!ids.remove(id))
            ids.insert(id);
    });
}

std::optional<Category> CateManageSinglePresenter::parentOf(const Category &sub) const
{
    if (!list.get())
        return std::nullopt;
    for (const Category &category : *list.get()) {
        if (category.id && category.id == sub.parentId)
            return category;
    }
    return std::nullopt;
}

QList<CateManageSinglePresenter::Option> CateManageSinglePresenter::optionsOf(
    const Category &category) const
{
    if (isTabParent(category))
        return { Option::Edit, Option::Sort, Option::Delete, Option::ToLevel2, Option::ViewStat };
    QList<Option> options;
    const std::optional<Category> parent = parentOf(category);
    if (parent && parent->getSubListCount() > 1)
        options << Option::Sort;
    options << Option::Edit << Option::Delete << Option::ToLevel1 << Option::MoveToOtherParent
            << Option::ViewStat;
    return options;
}

bool CateManageSinglePresenter::canStartDelete(const Category &category)
{
    if (isTabParent(category) && category.getSubListCount() > 0) {
        toast(S::current().category_delete_has_sub_refused());
        return false;
    }
    if (category.editable.value_or(1) != 1) {
        toast(S::current().category_delete_default_refused());
        return false;
    }
    return true;
}

CateManageSinglePresenter::LevelChange CateManageSinglePresenter::levelChangeOf(
    const Category &category)
{
    if (isTabParent(category)) {
        if (category.getSubListCount() > 0) {
            toast(S::current().category_level2_has_sub_refused());
            return LevelChange::Refused;
        }
        return LevelChange::ChooseParent;
    }
    if (isTabChild(category))
        return LevelChange::ConfirmLevel1;
    return LevelChange::None;
}

ChooseCategoryArgs CateManageSinglePresenter::parentPickerArgs(const Category &category, bool move)
{
    ChooseCategoryArgs args {
        .bookId = category.bookId.value_or(-1),
        .canChangeBook = false,
        .excludeIds = {},
        .mode = ChooseCategoryPresenter::kModeFirstLevel,
        .type = category.type,
    };
    if (move && category.parentId)
        args.excludeIds << *category.parentId;
    else if (!move && category.id)
        args.excludeIds << *category.id;
    return args;
}

QString CateManageSinglePresenter::parentPickerTitle(const Category &category, bool move)
{
    const S &s = S::current();
    return move
        ? s.category_choose_new_parent_prefix() + category.name
            + s.category_choose_new_parent_suffix()
        : s.category_choose_parent_prefix() + category.name + s.category_choose_parent_suffix();
}

QCoro::Task<bool> CateManageSinglePresenter::moveSubCategory(
    const Category &sub, qint64 newParentId) const
{
    return presenter_.moveSubCategory(sub.id.value_or(-1), newParentId, sub.type);
}

QCoro::Task<bool> CateManageSinglePresenter::changeLevel(
    const Category &category, qint64 newParentId) const
{
    return presenter_.changeLevel(category.id.value_or(-1), newParentId, category.type);
}

QCoro::Task<CateManageSinglePresenter::DeleteCheck> CateManageSinglePresenter::deleteCheck(
    const Category &category) const
{
    const qint64 id = category.id.value_or(-1);
    return tabDeleteCheckTask(presenter_.database(), presenter_.deleteCheck(id), id);
}

QCoro::Task<bool> CateManageSinglePresenter::deleteWithoutReplacement(
    const Category &category) const
{
    const qint64 id = category.id.value_or(-1);
    return tabDeleteTask(presenter_.deleteCategory(id, -1), id, category.type);
}
