#include "base/cycle/installment_list_presenter.h"

#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/tag_dao.h"
#include "base/kv/kv.h"
#include "base/network/api/installment_api.h"
#include "base/presenter/stored_list_refresh.h"

#include <QHash>

InstallmentListPresenter::InstallmentListPresenter(Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
    , sort_(SortFilter::parse(KV::getUserString(kInstallmentSortKey, QString())))
{ }

OrderByCol InstallmentListPresenter::orderOf(const SortFilter &sort)
{
    // Expressions from this table only: the stored setting picks a row, never reaches SQL.
    const char *column = "createtime";
    switch (sort.column) {
    case 1:
        column = "status";
        break;
    case 2:
        column = "totalmoney";
        break;
    case 3:
        column = "money";
        break;
    case 4:
        column = "starttime";
        break;
    case 5:
        return { InstallmentDao::kLeftCountOrder, sort.ascending };
    default:
        break;
    }
    return { column, sort.ascending };
}

QList<Installment> InstallmentListPresenter::loadFromDB() const
{
    QList<Installment> rows = InstallmentDao(db_).listByUser(userId_, orderOf(sort_));
    // Looked up once per load: a found category, and every tag id (found or not).
    QHash<qint64, Category> categories;
    QHash<QString, std::optional<Tag>> tags;
    CategoryDao categoryDao(db_);
    TagDao tagDao(db_);
    QList<Installment> plans;
    plans.reserve(rows.size());
    for (Installment &plan : rows) {
        if (plan.data) {
            InstallmentData &data = *plan.data;
            if (!data.category && data.cateid) {
                auto found = categories.constFind(*data.cateid);
                if (found != categories.cend()) {
                    data.category = *found;
                } else if (std::optional<Category> category = categoryDao.findById(*data.cateid)) {
                    categories.insert(*data.cateid, *category);
                    data.category = std::move(category);
                }
            }
            if (data.tags && !data.tags->isEmpty()) {
                for (const QString &id : *data.tags) {
                    auto found = tags.constFind(id);
                    if (found == tags.cend())
                        found = tags.insert(id, tagDao.findById(id));
                    if (*found) {
                        if (!data.tagList)
                            data.tagList = QList<Tag>();
                        data.tagList->append(**found);
                    }
                }
            }
        }
        plans.append(std::move(plan));
    }
    return plans;
}

void InstallmentListPresenter::loadList()
{
    refreshStoredList<Installment>(loader_, localLoaded_, plans,
        {
            .read = [this] { return loadFromDB(); },
            .remote
            = [userId = userId_, sort = sort_] { return InstallmentAPI::list(userId, sort); },
            .store =
                [this](const QList<Installment> &list) {
                    InstallmentDao(db_).replaceUserRows(userId_, list);
                },
            .stampKey = kInstallmentRefTimeKey,
            .spanMs = kRefreshSpanMs,
            .askedBy = UserSession::app().askerFor(userId_),
            .what = "installment list",
        });
}

void InstallmentListPresenter::refreshLocal()
{
    localLoaded_ = false;
    // Set directly: a server list under way is not dropped, its answer still replaces this.
    plans.set(loadFromDB());
}

void InstallmentListPresenter::sort(int column, bool ascending)
{
    sort_ = SortFilter(column, ascending);
    plans.set(loadFromDB());
    KV::saveUserString(kInstallmentSortKey, sort_.getValue());
}

void InstallmentListPresenter::tapSort(int column)
{
    sort(column, column == sort_.column ? !sort_.ascending : sort_.ascending);
}
