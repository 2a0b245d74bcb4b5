#include "base/reimburse/baoxiao_pack_detail_presenter.h"

#include "base/database/bill_dao.h"
#include "base/intl/text_join.h"
#include "base/utils/handled_errors.h"

#include <exception>

BaoxiaoPackDetailPresenter::BaoxiaoPackDetailPresenter(
    Bill pack, Database *db, std::function<QString()> userId, QObject *parent)
    : QObject(parent)
    , pack_(std::move(pack))
    , db_(db)
    , userId_(std::move(userId))
{ }

void BaoxiaoPackDetailPresenter::load()
{
    try {
        QList<Bill> bills = BillDao(db_).listByPackId(userId_(), pack_.packId, pack_.assetid);
        Bill::sortBySourceBillTimeDesc(bills);
        records.set(std::move(bills));
    } catch (const std::exception &e) {
        records.set(std::nullopt);
        HandledErrors::report(
            QStringLiteral("BaoxiaoPackDetailPresenter: ") + QString::fromUtf8(e.what()));
    }
}

QString BaoxiaoPackDetailPresenter::title(const QString &base, qsizetype count)
{
    return count > 5 ? withParentheses(base, QString::number(count)) : base;
}
