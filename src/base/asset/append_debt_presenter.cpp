#include "base/asset/append_debt_presenter.h"

#include "base/asset/asset_cache.h"
#include "base/asset/asset_data_helper.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/intl/s.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/utils/clock.h"
#include "base/utils/money/money_input.h"
#include "base/utils/money/nx_money_formatter.h"

AppendDebtPresenterImpl::AppendDebtPresenterImpl(
    QString userId, Database *db, DebtBillSaver::PushStarter startPush)
    : userId_(std::move(userId))
    , db_(db)
    , saver_(db, std::move(startPush))
{ }

DebtAmountInput AppendDebtPresenterImpl::readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 12)
        return { std::nullopt, S::current().alert_money_to_large_12() };
    const MoneyInput::Reading read = MoneyInput::read(trimmed);
    switch (read.problem) {
    case MoneyInput::Problem::None:
        return { read.value, QString() };
    case MoneyInput::Problem::TooLarge:
        return { std::nullopt, S::current().bill_money_too_large() };
    case MoneyInput::Problem::Empty:
    case MoneyInput::Problem::Malformed:
    case MoneyInput::Problem::Negative:
        break;
    }
    return { std::nullopt, S::current().alert_no_money() };
}

QString AppendDebtPresenterImpl::amountText(double money)
{
    return NXMoneyFormatter::format(money, true, false, 2);
}

AppendDebtEditStart AppendDebtPresenterImpl::editStart(
    const Bill &bill, const QString &userId, const Book &currentBook, Database *db)
{
    AppendDebtEditStart start;
    if (bill.bookId == currentBook.bookId) {
        start.book = currentBook;
    } else if (std::optional<Book> stored = BookDao(db).findByUserAndId(bill.bookId, userId)) {
        start.book = std::move(*stored);
    } else {
        start.book = Book(bill.bookId, userId, bill.bookName);
    }
    AssetDao assets(db);
    start.debtAccount = assets.findById(bill.getDebtCurrentAssetId());
    const qint64 moneyId = bill.getDebtAboutAssetId();
    if (moneyId > 0)
        start.moneyAccount = assets.findById(moneyId);
    start.amountText = amountText(bill.money);
    return start;
}

void AppendDebtPresenterImpl::saveAppendBill(const Book &book, const Asset &debtAccount,
    const std::optional<Asset> &moneyAccount, double amount, int billType, const QString &remark,
    qint64 timeInSec, const std::optional<QStringList> &images)
{
    const qint64 debtId = debtAccount.assetId;
    const qint64 moneyId = moneyAccount ? moneyAccount->assetId : -1;
    finished.set(std::nullopt);
    saver_.save(
        [&](AssetCache &cache, DebtBillSaver::Written &written) {
            Bill bill = Bill::newInstance(userId_, billType, remark, amount, timeInSec, images);
            const qint64 saved = processBill(
                cache, bill, book, debtId, moneyId, amount, -1, 0, remark, timeInSec, images);
            written.added.append(bill);
            return saved;
        },
        [this](bool success) { finished.set(success); });
}

void AppendDebtPresenterImpl::saveEditBill(const Book &book, const Bill &bill,
    const Asset &debtAccount, const std::optional<Asset> &moneyAccount, double amount,
    const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images)
{
    const qint64 debtId = debtAccount.assetId;
    const qint64 moneyId = moneyAccount ? moneyAccount->assetId : -1;
    finished.set(std::nullopt);
    saver_.save(
        [&](AssetCache &cache, DebtBillSaver::Written &written) {
            Bill edited = bill;
            const qint64 saved = processBill(cache, edited, book, debtId, moneyId, amount,
                bill.getDebtAboutAssetId(), bill.money, remark, timeInSec, images);
            written.edited.append(edited);
            return saved;
        },
        [this](bool success) { finished.set(success); });
}

qint64 AppendDebtPresenterImpl::processBill(AssetCache &cache, Bill &bill, const Book &book,
    qint64 debtAccountId, qint64 moneyAccountId, double amount, qint64 oldMoneyAccountId,
    double oldAmount, const QString &remark, qint64 timeInSec,
    const std::optional<QStringList> &images)
{
    Asset *debt = cache.get(debtAccountId);
    if (!debt)
        return -1;
    const Asset *money = cache.peek(moneyAccountId);
    bill.setDebtCurrentAsset(debt);
    bill.setDebtAboutAsset(money);
    AssetDataHelper::handleDebtCurrentAssetData(bill.type, amount, debt, oldAmount);
    AssetDataHelper::handleDebtBillDesc(bill, debt, money);
    AssetDataHelper::handleDebtAboutAssetData(
        cache, bill.type, amount, 0, bill.getDebtAboutAssetId(), oldMoneyAccountId, oldAmount);

    DebtBillSaver::setBook(bill, book);
    bill.time = timeInSec;
    bill.remark = remark;
    bill.status = Bill::kStatusChanged;
    bill.money = amount;
    DebtBillSaver::setMoneyCurrency(bill, *debt, money, amount, db_);
    bill.updatetime = Clock::nowSeconds();
    bill.images = images;
    BillDao(db_).insertOrReplace(bill);
    return debtAccountId;
}
