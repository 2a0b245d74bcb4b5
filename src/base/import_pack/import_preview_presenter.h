#pragma once

#include "base/records/import_pack.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;
class UserSession;

// One row of the preview's summary card: a title, its value and, for the lists of new names,
// the names that a tap shows (the row then has an arrow).
struct ImportPreviewRow
{
    QString title;
    QString value;
    QStringList names;
};

// The preview of an uploaded file's pack and its confirmation, without the page.
//
// Confirm and cancel share one request state: -1 idle, 1 confirming, 0 cancelling; a press of
// either button while a request runs is ignored. The first confirm press of a pack that would
// create more than 30 accounts, or more than 100 expense or income categories, gives the
// warning instead of sending (once per page). A confirmed pack stores the categories the server
// made, sends "asset.refresh_force" and starts a full synchronisation, which brings the bills;
// a cancelled one only closes. A refused request goes back to idle. The local half of a decision
// the server took (`sendDecision`) runs to its end whatever becomes of the page, for the user who
// made it only; what shows it runs through `whenDone` on this object, so nothing reaches a page
// that has closed.
class ImportPreviewPresenter : public QObject
{
public:
    static constexpr int kMaxNewAccounts = 30;
    static constexpr int kMaxNewCategories = 100;
    static constexpr int kIdle = -1;
    static constexpr int kConfirming = 1;
    static constexpr int kCancelling = 0;

    // `startSync`: starts the full synchronisation (default: the application's synchroniser,
    // not awaited). `db` null: the application's database.
    ImportPreviewPresenter(ImportPack pack, UserSession &session, Database *db = nullptr,
        std::function<void()> startSync = {}, QObject *parent = nullptr);

    const ImportPack &pack() const { return pack_; }
    StateHolder<int> requestState { kIdle };
    // Set when the server took the decision: true confirmed, false cancelled.
    std::function<void(bool confirmed)> onDone;

    // The warning of a pack, or none.
    static std::optional<QString> checkImportPack(const ImportPack &pack);
    // The rows of the summary card, in order, only those that apply: the new accounts and
    // categories by their number alone, the counts of bills with the unit of bills.
    static QList<ImportPreviewRow> summaryRows(const ImportPack &pack);
    // The hint of the bill list heading; null when the pack carries no bills.
    static QString billListHint(const ImportPack &pack);

    // The confirm button: the warning to show (nothing sent), or none (confirm sent or ignored).
    std::optional<QString> beforeConfirm();
    // Sends the decision; false when a request runs already.
    bool confirmResult(bool confirm);

    // Sends the decision for `asker`; on success stores the answered categories and, for a
    // confirmation, sends "asset.refresh_force" and runs `startSync`, unless another user is
    // signed in by then. Gives the decision the server took, none when it refused.
    static QCoro::Task<std::optional<bool>> sendDecision(
        Database *db, AskedBy asker, qint64 packId, bool confirm, std::function<void()> startSync);

private:
    ImportPack pack_;
    UserSession &session_;
    Database *db_;
    std::function<void()> startSync_;
    bool warned_ = false;
};
