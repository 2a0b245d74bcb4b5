#pragma once

#include "base/records/asset.h"
#include "base/records/currency_values.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

class Database;
class SelectBillNotifier;
class UserSession;

// The reimbursement finish form without its view: the receiving account (the last one used is
// offered again), a custom amount, the time and a currency conversion, the checks before
// sending, and what a completed reimbursement resets.
//
// The amount is the custom one when set, else the total of the selection. A custom amount above
// 50,000,000 is refused; a final amount of 0 or less is refused before anything else
// ("alert_no_money"). A conversion belongs to the account it was made for: choosing another
// account clears it.
class BxFinishPresenter : public QObject
{
public:
    static constexpr double kMaxMoney = 5e7;
    static constexpr const char *kLastAccountKey = "bx_last_in_asset";

    // `selection`: the page's selection, which outlives the form. `userId` empty: nobody signed
    // in. `db` null: the application's database.
    BxFinishPresenter(SelectBillNotifier &selection, QString userId, UserSession &session,
        bool accountsOn, bool billTimesOn, Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<std::optional<Asset>> account;
    StateHolder<std::optional<double>> customAmount;
    StateHolder<QDateTime> time;
    StateHolder<std::optional<CurrencyValues>> conversion;
    StateHolder<bool> busy { false };

    bool accountsOn() const { return accountsOn_; }
    bool billTimesOn() const { return billTimesOn_; }

    // With accounts on: the account of the last reimbursement, when it still exists.
    void loadLastInAsset();

    double selectionTotal() const;
    double finalMoney() const;
    // The source currency of the first selected bill's record; null for the base currency.
    QString sourceCurrency() const;

    // Another account (none allowed); a different one clears the conversion.
    void setAccount(const std::optional<Asset> &value);
    // The custom amount dialog confirmed `text`, a typed amount (`MoneyInput`; empty: 0). False
    // when refused, with a toast and nothing changed: above `kMaxMoney` "Entered amount is too
    // large", no amount or a negative one "Please enter an amount".
    bool setCustomAmountText(const QString &text);

    enum class Check {
        NoMoney, // final amount 0 or less: toast shown
        MixedCurrencies, // the page shows the mixed-currency dialog
        NeedConversion, // the conversion dialog opens with conversionDialogValues()
        Ready,
    };
    Check check() const;
    CurrencyValues conversionDialogValues() const;
    // The dialog confirmed: its values become the conversion, their source value the amount.
    void onConversionConfirmed(const CurrencyValues &values);

    // The confirmation message: without account when accounts are on and none is chosen.
    QString confirmMessage() const;

    // Sends the reimbursement; on success clears the custom amount, the conversion and the
    // selection and remembers (or forgets) the account. False: everything stays.
    QCoro::Task<bool> complete();

private:
    void onCompleted();

    SelectBillNotifier &selection_;
    QString userId_;
    UserSession &session_;
    bool accountsOn_;
    bool billTimesOn_;
    Database *db_;
};
