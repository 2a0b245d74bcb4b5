#pragma once

#include "base/records/asset_extra.h"
#include "base/records/credit_info.h"
#include "base/records/ibean.h"
#include "base/records/installment.h"
#include "base/records/loan_info.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// An account map that lacks keys every account must carry; what() names them in order.
class MissingRequiredKeysError : public JsonTypeError
{
public:
    using JsonTypeError::JsonTypeError;
};

// An asset account: cash and funds, a credit card, a stored-value card, an investment, or a
// debt or loan. A credit card owing money has a negative balance; a debt (sub-type 51) is at
// most 0, a loan (sub-type 52) at least 0.
class Asset : public IBean
{
public:
    // Account kinds (`type`).
    static constexpr int kTypeMoney = 1;
    static constexpr int kTypeCredit = 2;
    static constexpr int kTypeRecharge = 3;
    static constexpr int kTypeInvest = 4;
    static constexpr int kTypeDebtLoan = 5;
    // Sub-types the client itself tests; the others are the server's.
    static constexpr int kSubTypeBank = 12;
    static constexpr int kSubTypeBank2 = 21;
    static constexpr int kSubTypeDebt = 51;
    static constexpr int kSubTypeLoan = 52;
    // Status values.
    static constexpr int kStatusShown = 0;
    static constexpr int kStatusFinished = 1;
    static constexpr int kStatusHidden = 2;

    Asset() = default;
    explicit Asset(QString userid)
        : userid(std::move(userid))
    { }

    qint64 assetId = -1;
    QString userid;
    QString name = QStringLiteral("");
    QString icon;
    QString color;
    double money = 0;
    int incount = 1; // 1: the balance counts into the totals
    int type = kTypeMoney;
    int stype = kSubTypeBank;
    std::optional<LoanInfo> loanInfo;
    std::optional<CreditInfo> creditInfo;
    qint64 createtime = 0;
    int status = kStatusShown;
    std::optional<AssetExtra> extra;
    int sort = 0;
    std::optional<qint64> lastPayTime; // 0 or less: never repaid
    QString currency; // null: the user's base currency
    QString remark;
    // Installment plans of a credit card; read when the map carries them, never written.
    std::optional<QList<Installment>> installmentList;
    // Display mark of the account overview: last account of its kind group.
    bool isLastInGroup = false;

    // None for an empty map. Throws MissingRequiredKeysError when one of "id", "userid",
    // "name", "icon", "money", "incount" is absent, JsonTypeError for a value of a wrong kind.
    static std::optional<Asset> fromJson(const Json &map);

    // Both forms name a currency: the account's own or else `baseCurrency`, the user's current
    // base currency. The server form nests "loan", "credit" and "extra" as maps, the table form
    // as JSON texts ("null" when absent).
    Json toJson(const QString &baseCurrency) const;
    Json toDbJson(const QString &baseCurrency) const;
    // The same with the user's base currency of the moment (the switch "basecur").
    Json toJson() const override;
    Json toDbJson() const override;

    bool isVisible() const { return status == kStatusShown; }
    bool isCommon() const;
    bool isFinished() const { return status == kStatusFinished; }
    bool isDebtLoan() const { return type == kTypeDebtLoan; }
    // The account is kept in the user's base currency (also when it names none).
    bool isBaseCurrency() const;

    void addMoney(double amount) { money += amount; }
    // The balance less what the counted installment plans still add to it.
    double getMoneyWithInstalment() const;
    double getInstallMoney() const;
    // The balance of a debt (at most 0) or loan (above 0); 0 otherwise.
    double getDebtLoanMoney() const;
    // Credit still available: the limit (the main card's when the limit is shared) plus the
    // used amount, to the cent.
    double getAvailable() const;
    // Shows a hidden account or hides a shown one; debts and loans are left as they are.
    void toggleVisible();

    // Whether the card counts as repaid for the month `month` (1 to 12): it was last repaid in a
    // month with that number (of any year) before `payDate`.
    static bool isHasPay(const QDate &payDate, qint64 lastPayTime, int month);

    // Order of account lists, as a three-way comparison (< 0: a first): credit cards first,
    // then by kind, user sort, sub-type and creation time.
    static int sortAssetByType(const Asset &a, const Asset &b);
    // The same with shown accounts before hidden ones.
    static int sortAssetByTypeAndVisible(const Asset &a, const Asset &b);

    // Two accounts are the same account when their ids are equal.
    bool operator==(const Asset &other) const { return assetId == other.assetId; }

private:
    Json toJsonWithNested(const QString &baseCurrency, bool encodeNested) const;
};
