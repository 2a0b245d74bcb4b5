#pragma once

#include "base/records/bill_extra.h"
#include "base/records/category.h"
#include "base/records/ibean.h"
#include "base/records/tag.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/shared_optional.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Asset;

// One money movement of the user. Account ids by type (the money account is the one whose
// balance the money enters or leaves, the debt account that of a debt or loan):
//
//   type                          assetid           fromid            targetid
//   0 expense                     paying account
//   1 income                      receiving account
//   2 transfer                                      source            destination
//   3 credit-card repayment                         paying account    the card
//   4 debt: lent sum paid back    debt account                        money account
//   5 reimbursable expense        paying account                      (old style) received into
//   6 debt: borrowing             debt account                        money account
//   7 debt: lending               debt account      money account
//   9 debt: repaying a borrowing  debt account      money account
//   10 debt: interest paid        money account     debt account
//   11 debt: interest received    money account     debt account
//   20 refund (source in extra "refundsid")         account
//   21 reimbursement record (source in extra "bxsid")  receiving account
//   22 pack of reimbursement records: built only by bill lists, never stored or pushed
//
// Money operations take `baseCurrency`, the user's base currency code (by default the one the
// user's switches give); where a currency argument is a null QString it means the base currency.
class Bill : public IBean
{
public:
    // Bill types.
    static constexpr int kTypeAll = -1;
    static constexpr int kTypeSpend = 0;
    static constexpr int kTypeIncome = 1;
    static constexpr int kTypeTransfer = 2;
    static constexpr int kTypeCreditRepay = 3;
    static constexpr int kTypeDebtReceive = 4;
    static constexpr int kTypeBaoxiao = 5;
    static constexpr int kTypeDebtBorrow = 6;
    static constexpr int kTypeDebtLend = 7;
    static constexpr int kTypeDebtRepay = 9;
    static constexpr int kTypeInterestSpend = 10;
    static constexpr int kTypeInterestIncome = 11;
    static constexpr int kTypeRefund = 20;
    static constexpr int kTypeBaoxiaoRecord = 21;
    static constexpr int kTypeBaoxiaoPack = 22;
    // Sync states.
    static constexpr int kStatusDeleted = 0; // deleted locally, not yet pushed
    static constexpr int kStatusSynced = 1;
    static constexpr int kStatusChanged = 2; // added or changed locally, not yet pushed
    // Origins (`platform`); any other value above 0 names an import source.
    static constexpr qint64 kPlatformHand = 0;
    static constexpr qint64 kPlatformRepeat = 1;
    static constexpr qint64 kPlatformRepeatV2 = 120;
    static constexpr qint64 kPlatformInstallment = 121;

    // Every field has its own initial value, so a bill made in a list (`emplace_back()`) is not
    // first cleared whole: a bill is over a kilobyte, mostly optional parts left empty, and
    // clearing it cost as much as reading its row.
    Bill() noexcept { }

    qint64 id = -1;
    QString userid = QStringLiteral("");
    qint64 bookId = -1;
    int type = kTypeSpend;
    QString remark;
    double money = 0;
    int status = kStatusChanged;
    std::optional<qint64> cateid;
    qint64 time = 0;
    qint64 createtime = 0;
    qint64 updatetime = 0;
    qint64 assetid = -1;
    qint64 fromid = -1;
    qint64 targetid = -1;
    QString descinfo;
    // The category, its parent and the extra data are shared with the bills of the same read
    // that have the same ones (see SharedOptional: read through a const bill where nothing is
    // written, or each is copied).
    SharedOptional<Category> category;
    SharedOptional<BillExtra> extra;
    QString fromact;
    QString targetact;
    qint64 packId = -1;
    std::optional<QStringList> images;
    // The "images" text of the bill's row when no reader could read it (null otherwise; never
    // read from the server form). While `images` holds no image, the table form writes this text
    // back, so saving the bill keeps what its row had; images given to the bill replace it. The
    // server form never carries it: its readers refuse such a value (a pulled bill that cannot
    // be read is kept aside unread). The push leaves "images" out for such a bill, so that the
    // service keeps the pictures it holds (BillAPI::syncAll).
    QString unreadImages;
    qint64 platform = kPlatformHand;
    QString userName;
    QString bookName;
    // The bill's tags for display; their ids are stored in the extra data's "tags".
    std::optional<QList<Tag>> tagList;

    // In memory only, never in JSON or the table.
    SharedOptional<Category> parentCategory;
    bool isLastInGroup = false;
    std::optional<QList<Bill>> packBills; // members of a pack bill (type 22)
    std::optional<QList<Bill>> refundBills; // the refund bills named by "rfds"
    std::optional<QList<Bill>> baoxiaoBills; // the reimbursement records named by "bxs"

    // A new bill with a generated id, status 2 and creation and update time now.
    static Bill newInstance(const QString &userid, int type, const QString &remark, double money,
        qint64 time, const std::optional<QStringList> &images);

    // Reads a server map or a table row. None for null. Throws JsonTypeError when "id",
    // "userid", "type", "money", "status" or "time" is missing or of the wrong kind, when
    // "extra" is neither null, a text, an empty list nor an object, or when a text "bookid" is
    // not a decimal integer.
    static std::optional<Bill> fromJson(const Json &map);
    // Reads a `user_bill` row as `fromJson` does, except that an "images" text that is not a
    // list of texts gives an empty list (logged once per row: parseStoredImages), the text kept
    // in `unreadImages`.
    static std::optional<Bill> fromDbJson(const Json &row);
    // The server form: every key always, "extra" as a map.
    Json toJson() const override;
    // The `user_bill` row: "extra" and "images" as JSON texts ("extra" is "null" without
    // extra data; "images" NULL without images, or `unreadImages`), no "category"; a null
    // `userid` (nobody's bill) is stored as "".
    Json toDbJson() const override;
    QString toString() const;

    // Bills are the same bill when their ids are.
    bool operator==(const Bill &other) const { return id == other.id; }

    // Derived tests.
    bool isBaoXiao() const { return type == kTypeBaoxiao; }
    bool hasBaoxiaoedOld() const;
    bool hasBaoxiaoEdV2() const;
    bool hasBaoxiaoedCompat() const { return hasBaoxiaoedOld() || hasBaoxiaoEdV2(); }
    bool hasRefunded() const;
    bool isSubBill(qint64 billId) const;
    bool canRefund() const { return type == kTypeSpend || type == kTypeBaoxiao; }
    bool canCopy() const;
    bool isAllSpend() const { return type == kTypeSpend || type == kTypeInterestSpend; }
    bool isAllIncome() const { return type == kTypeIncome || type == kTypeInterestIncome; }
    bool isNotCount() const;
    bool isNotBudget() const;
    bool hasImages() const { return images && !images->isEmpty(); }
    const CurrencyExtra *getCurrencyExtra() const;
    qint64 getBaoxiaoAssetIdOld() const { return hasBaoxiaoedOld() ? targetid : -1; }
    qint64 getDebtAboutAssetId() const;
    qint64 getDebtCurrentAssetId() const;
    // Whether `bill` belongs to another member than the signed-in user. `signedInUserId` is
    // null or "" while nobody is signed in (no user or no login token), which gives false.
    static bool isOtherUserBill(const Bill *bill, const QString &signedInUserId);

    // Money.
    static std::optional<double> getValueFromCurrency(const QString &symbol,
        const CurrencyExtra *record,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());
    double getMoneyInBase(const QString &currency = QString(),
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency()) const;
    static double getSubBillsMoneyStat(const std::optional<QList<Bill>> &bills,
        const QString &symbol,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());
    double getTotalRefundMoneyStat(const QString &currency = QString(),
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency()) const;
    double getBaoXiaoedMoneyStat(const QString &symbol,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency()) const;
    // What the bill finally costs or brings in its own currency: less its refunds and
    // reimbursements of the new style.
    double getRealMoney(
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency()) const;
    double getTotalRefundMoney() const;
    double getBaoXiaoedMoneyCompat() const;
    // The total the bill editor starts from: the source amount, or the money with the fee or
    // coupon added back.
    double getBillTotalMoney() const;

    // Setters of the editors; those that write into the extra data create it when missing.
    void setAsset(const Asset *asset);
    void setTransfer(const Asset &from, const Asset &to);
    void setDebtAboutAsset(const Asset *asset);
    void setDebtCurrentAsset(const Asset *asset);
    void setFeeOrCoupon(double value);
    void setFlag(qint64 flag);
    void setCurrencyExtra(const std::optional<CurrencyExtra> &record);
    void setTagList(const QList<Tag> &tags);
    void markUnBaoxiao();

    // Sorting in place.
    static void sortByTime(QList<Bill> &bills, bool desc = true);
    static void sortByMoney(QList<Bill> &bills);
    static void sortBySourceBillTimeDesc(QList<Bill> &bills);

    // The display address of an image key: a whole address as it is, another key after `host`
    // (the image host, ImageHostConfig::imageHost) with the suffix of its size; null for a
    // null or empty key.
    static QString getImageUrls(const QString &key, bool small, const QString &host);

    // Pack bills: a type-22 bill over consecutive reimbursement records of one pack and account.
    static Bill newPackBill(const Bill &firstMember);
    void addPackBill(const Bill &member,
        const QString &baseCurrency = MoneySettings::current().getBaseCurrency());

private:
    BillExtra &ensureExtra();
    Json toJsonWith(bool encode) const;
};

// A bill holds only Qt's relocatable values (texts, lists, optionals of them and of records made
// of them) and numbers: moved in memory as its bytes, a list of bills grows by reallocating its
// block instead of moving each bill of over a kilobyte into a new one. Keep every member so (no
// std::string, std::function, std::map or other member that points into itself).
Q_DECLARE_TYPEINFO(Bill, Q_RELOCATABLE_TYPE);

size_t qHash(const Bill &bill, size_t seed = 0);

// The display record of one bill's amounts, filled by the bill display code.
struct BillMoneyItems
{
    QString totalMoneyStr;
    int displayType = Bill::kTypeSpend;
    QString moneyStr;
    QString currencyStr; // null for none
    QStringList subItems;
};
