#pragma once

#include "base/network/api/api_result.h"
#include "base/records/asset.h"
#include "base/utils/asked_by.h"
#include "base/utils/json.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class Book;
class Database;
class SubmitAssetWrapper;
class UserSession;

// The contract of that page: the server creates or edits the debt or loan ("asset"/"submit").
class SubmitLoanPresenter
{
public:
    virtual ~SubmitLoanPresenter() = default;
    // `book`: the book the first bill goes to; `asset`: the record to send; `extra`: the extra
    // parameters; `account`: the chosen money account, or none.
    virtual void submit(const Book &book, const Asset &asset, const Json &extra,
        const std::optional<Asset> &account)
        = 0;
};

// What the page holds when Save is pressed.
struct SubmitLoanForm
{
    int assetSType = Asset::kSubTypeDebt; // creating: 51 a debt, 52 a loan
    std::optional<Asset> editAsset; // editing this record
    QString userId; // the signed-in user, owner of a new record
    QString name;
    QString amount; // creating only
    QString remark; // creating only
    QDate loanDate;
    QDate payDate; // null: none
    bool incount = true;
    qint64 bookId = -1;
    std::optional<qint64> moneyAccountId; // creating only
    bool imagesPrepared = true;
    std::optional<QStringList> images; // the panel's keys; none when it holds no image
};

// The checked form: the record and the extra map to send, or the message to toast and the
// input that takes the focus.
struct SubmitLoanRequest
{
    enum class Focus : quint8 { None, Name, Amount };

    std::optional<Asset> asset;
    Json extra = Json::object();
    QString error;
    Focus focus = Focus::None;
};

// Creates and edits debts and loans through the server. Nothing is stored before the server
// accepted the submission; then, in one transaction, the returned record, the first bill the
// server made (with the page's book name) and the chosen money account, read fresh from the
// database and moved by the bill (+|money| for a borrowing, -|money| for a lending). After the
// commit: "bill.add" with the bill, "asset.detail_change_single" for the money account and the
// record, then "asset.submit" with the record.
class SubmitLoanPresenterImpl : public QObject, public SubmitLoanPresenter
{
public:
    static constexpr int kNameMaxLength = 30;

    // `db` null: the application's database.
    explicit SubmitLoanPresenterImpl(
        QString userId, UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    // How the last submission ended, which the page watches: none while none has ended (each
    // submission starts from none), true when the server stored the debt or loan (the page
    // closes), false when nothing changed (the page stays with its button enabled again; the
    // request layer has shown the server's message).
    StateHolder<std::optional<bool>> submitted;

    // Checks the form and builds what to send. Editing sends the edited record with only its
    // name, dates and counted flag changed, and the extra map {"bookid"}. Creating signs the
    // amount (negative for a debt; 0 stays +0) into the balance and the principal, and the
    // extra map holds "bookid", "remark" (when not empty), "accountId" (when chosen) and
    // "images" (the JSON text of the keys, "null" without images).
    static SubmitLoanRequest buildRequest(const SubmitLoanForm &form);

    void submit(const Book &book, const Asset &asset, const Json &extra,
        const std::optional<Asset> &account) override;

    bool isBusy() const { return busy_; }

    // The submission itself, to its end whatever becomes of the page: sends `asset` with
    // `extra` and stores the answer as above, while the user who asked is still signed in. The
    // stored record; none when refused or answered without it.
    static QCoro::Task<std::optional<Asset>> submitOnServer(Database *db, AskedBy asker, Book book,
        Asset asset, Json extra, std::optional<qint64> accountId);

private:
    QString userId_;
    UserSession &session_;
    Database *db_;
    bool busy_ = false;
};
