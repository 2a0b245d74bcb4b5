#pragma once

#include "base/asset/pay_debt_presenter.h"
#include "gui/asset/debt_movement_page.h"

#include <memory>

class OptionEditItem;

// A repayment of a debt (bill type 9) or a receipt on a loan (type 4), with interest paid
// (type 10) or received (type 11): the debtor's name, the principal and the interest (12
// characters, 2 decimals each; negative inputs count as their size), the remark, images, book,
// money account, date and Save. The bills are stored on the device with their balance changes
// by `PayDebtPresenterImpl`; the page closes once they are stored.
class PayDebtPage : public DebtMovementPage
{
    Q_OBJECT
public:
    // `userId` empty: the user signed in to `session`; `db` null: the application's database;
    // `startPush` empty: the application's synchroniser.
    explicit PayDebtPage(Asset account, UserSession &session, Database *db = nullptr,
        QString userId = QString(), DebtBillSaver::PushStarter startPush = {},
        QWidget *parent = nullptr);
    ~PayDebtPage() override;

    bool isDebt() const { return account_.stype == Asset::kSubTypeDebt; }
    const Asset &account() const { return account_; }
    OptionEditItem *principalItem() const { return principal_; }
    OptionEditItem *interestItem() const { return interest_; }
    OptionEditItem *remarkItem() const { return remark_; }

    void onSave() override;

protected:
    std::optional<Asset> shownAccount() const override { return account_; }
    // A repayment goes out, a collection comes in.
    bool moneyIn() const override { return !isDebt(); }
    void retranslate() override;

private:
    // The presenter's save ended: closes the page once stored, else enables Save again.
    void onFinished(bool success);
    Asset account_;
    std::unique_ptr<PayDebtPresenterImpl> presenter_;
    OptionEditItem *principal_ = nullptr;
    OptionEditItem *interest_ = nullptr;
    OptionEditItem *remark_ = nullptr;
};
