#pragma once

#include "base/asset/append_debt_presenter.h"
#include "base/records/bill.h"
#include "gui/asset/debt_movement_page.h"

#include <memory>

class OptionEditItem;

// More borrowing on a debt (bill type 6) or more lending on a loan (type 7), or an edit of such
// a bill: the debtor's name, the amount (12 characters, 2 decimals), the remark, images, book,
// money account, date and Save. The bill is stored on the device with its balance changes by
// `AppendDebtPresenterImpl`; the page closes once it is stored.
//
// An edit starts from the bill as stored: its amount (written in the locale's separators,
// without grouping), remark, time, images, its own book and its two accounts as stored.
class AppendDebtPage : public DebtMovementPage
{
    Q_OBJECT
public:
    // Adding to `account`. `userId` empty: the user signed in to `session`; `db` null: the
    // application's database; `startPush` empty: the application's synchroniser.
    explicit AppendDebtPage(Asset account, UserSession &session, Database *db = nullptr,
        QString userId = QString(), DebtBillSaver::PushStarter startPush = {},
        QWidget *parent = nullptr);
    // Editing `bill` (type 6 or 7).
    explicit AppendDebtPage(Bill bill, UserSession &session, Database *db = nullptr,
        QString userId = QString(), DebtBillSaver::PushStarter startPush = {},
        QWidget *parent = nullptr);
    ~AppendDebtPage() override;

    bool isEdit() const { return bill_.has_value(); }
    bool isDebt() const;
    const std::optional<Asset> &account() const { return account_; }
    OptionEditItem *amountItem() const { return amount_; }
    OptionEditItem *remarkItem() const { return remark_; }

    void onSave() override;

protected:
    std::optional<Asset> shownAccount() const override { return account_; }
    // More borrowed comes in, more lent goes out.
    bool moneyIn() const override { return isDebt(); }
    void retranslate() override;

private:
    // The presenter's save ended: closes the page once stored, else enables Save again.
    void onFinished(bool success);
    AppendDebtPage(std::optional<Asset> account, std::optional<Bill> bill, Database *db,
        QString userId, DebtBillSaver::PushStarter startPush, QWidget *parent,
        UserSession &session);

    std::optional<Asset> account_;
    std::optional<Bill> bill_;
    std::unique_ptr<AppendDebtPresenterImpl> presenter_;
    OptionEditItem *amount_ = nullptr;
    OptionEditItem *remark_ = nullptr;
};
