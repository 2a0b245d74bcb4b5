#include "base/cycle/installment_list_presenter.h"

#include "base/database/category_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/tag_dao.h"
#include "base/network/api/installment_api.h"

#include <QHash>

OrderByCol InstallmentListPresenter::orderOf(const SortFilter &sort)
{
    static const std::string columns[] { "createtime", "status", "totalmoney", "money", "starttime",
        InstallmentDao::kLeftCountOrder };
    return orderIn(columns, sort);
}

namespace {

// The stored plans of the user in the order of `sort`, categories and tags looked up (a category
// id without a stored category leaves the plan without one).
QList<Installment> readPlans(Database *db, const QString &userId, const SortFilter &sort)
{
    QList<Installment> rows
        = InstallmentDao(db).listByUser(userId, InstallmentListPresenter::orderOf(sort));
    // Looked up once per load: a found category, and every tag id (found or not).
    QHash<qint64, Category> categories;
    QHash<QString, std::optional<Tag>> tags;
    CategoryDao categoryDao(db);
    TagDao tagDao(db);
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

} // namespace

InstallmentListPresenter::InstallmentListPresenter(
    Database *db, QString userId, UserSession &session, QObject *parent)
    : CycleListPresenter(
        { QStringLiteral("InstallmentListPresenter"), "installment list", kInstallmentSortKey,
            kInstallmentRefTimeKey, kSortButtonAbove + 1, readPlans },
        db, std::move(userId), session, parent)
{ }

void InstallmentListPresenter::loadList()
{
    refresh();
}

void InstallmentListPresenter::refreshLocal()
{
    localLoaded_ = false;
    // Set directly: a server list under way is not dropped, its answer still replaces this.
    items.set(readStored());
}
