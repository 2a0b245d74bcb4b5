/*
 * Runs a movement's write callback on one account cache inside a transaction and then reports the
 * outcome. Only a positive account id followed by a completed commit counts as saved.
 * Announcements, the view's callback and the push come after the try block, so an exception from
 * them is not reported as a failed save.
 */
#include "base/asset/debt_bill_saver.h"

#include "base/asset/asset_cache.h"
#include "base/asset/asset_data_helper.h"
#include "base/currency/currency_convertor.h"
#include "base/database/database.h"
#include "base/database/transaction.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <exception>

DebtBillSaver::DebtBillSaver(Database *db, PushStarter startPush)
    : db_(db)
    , startPush_(std::move(startPush))
{
    // Calling an empty std::function would throw, so a default is put in. It looks up the
    // synchroniser only when a push starts and uses it as the context, so the push does not depend
    // on this saver's lifetime.
    if (!startPush_) {
        startPush_ = [] {
            DataSyncerV2 &syncer = dataSyncerV2();
            whenDone(syncer.startPush(), &syncer, [](bool) {});
        };
    }
}

void DebtBillSaver::setBook(Bill &bill, const Book &book)
{
    bill.bookId = book.bookId;
    // For the default book the bill keeps whatever name it already had.
    if (book.bookId != -1)
        bill.bookName = book.name;
}

void DebtBillSaver::setMoneyCurrency(
    Bill &bill, const Asset &debtAccount, const Asset *moneyAccount, double money, Database *db)
{
    // The record depends on `bill.type`, so the type must be set before this call.
    bill.setCurrencyExtra(CurrencyConvertor::dayRecord(
        bill.type, moneyAccount ? *moneyAccount : debtAccount, money, db));
}

void DebtBillSaver::save(const Write &write, const std::function<void(bool)> &onFinished)
{
    bool saved = false;
    // Filled before the commit is certain, hence read only once `saved` is true.
    Written written;
    try {
        AssetCache cache(db_);
        Database &db = cache.database();
        // Opened on the cache's own database, since `db_` may be null. Declared after the cache,
        // it is destroyed before it.
        Transaction tx(db);
        const qint64 debtId = write(cache, written);
        // 0 refuses just as -1 does: the block is left without a commit.
        if (debtId > 0) {
            AssetDataHelper::storeDebtMovement(cache, debtId);
            tx.commit();
            saved = true;
        } else {
            toastError(S::current().debtloan_missing());
        }
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("DebtBillSaver: ") + QString::fromUtf8(e.what()));
        toastError(S::current().common_error_failed());
    }
    // Taken before the view hears the result: it may end the page and its presenter.
    const PushStarter startPush = startPush_;
    if (saved) {
        // The lists read the stored bills again now: a push that gets through announces them
        // too, but offline none does.
        for (const Bill &bill : written.added)
            BillEvents::sendAdded(bill);
        for (const Bill &bill : written.edited)
            BillEvents::sendEdited(bill);
    }
    onFinished(saved);
    if (saved)
        startPush();
}
