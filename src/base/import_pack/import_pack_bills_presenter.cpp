#include "base/import_pack/import_pack_bills_presenter.h"

#include "base/account/account_manager.h"
#include "base/database/bill_dao.h"
#include "base/utils/handled_errors.h"

#include <exception>

ImportPackBillsPresenter::ImportPackBillsPresenter(
    qint64 packId, Database *db, std::function<QString()> userId, QObject *parent)
    : QObject(parent)
    , packId_(packId)
    , db_(db)
    , userId_(userId ? std::move(userId) : std::function<QString()>([] {
        return AccountManager::accountManager().signedInUserId();
    }))
{ }

void ImportPackBillsPresenter::load()
{
    try {
        QList<Bill> bills
            = BillDao(db_).listByPackId(userId_(), packId_, std::nullopt, sortByTimeDesc_);
        auto grouped = std::make_shared<RangeBillListDay>(true);
        grouped->refresh(std::move(bills), sortByTimeDesc_);
        list.set(std::move(grouped));
    } catch (const std::exception &e) {
        list.set(nullptr);
        HandledErrors::report(
            QStringLiteral("ImportPackBillsPresenter: ") + QString::fromUtf8(e.what()));
    }
}

void ImportPackBillsPresenter::flipOrder()
{
    sortByTimeDesc_ = !sortByTimeDesc_;
    load();
}

QString ImportPackBillsPresenter::title(const QString &base, const RangeBillListDay *list)
{
    const qsizetype count = list ? list->bills().size() : 0;
    return count > 5 ? base + QStringLiteral("(%1)").arg(count) : base;
}
