#pragma once

#include "base/cycle/cycle_bills_presenter.h"
#include "base/records/installment.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Database;
class UserSession;

// The detail page of one installment plan without its view: the plan (replaced by a newer copy
// after a pre-payment), the bills the server recorded for it (one group titled
// "Billing Record(3 txns)"), the two debt settings, and the server's changes of
// the plan (settings, deletion).
class InstallmentDetailPresenter : public CycleBillsPresenter
{
public:
    // What the "PrePayment" option does for a plan.
    enum class PrePayGate { Open, Finished, NotRunning };

    // `userId` gives the signed-in user's id at each load ("" when nobody is signed in); the one
    // it gives now is the user the page is opened for (`openedBy`), for whom alone the settings
    // and the deletion are sent; `session` asks whether he still is signed in before a request
    // goes out and when the server answers; `db` null: the application's database.
    InstallmentDetailPresenter(Installment plan, std::function<QString()> userId,
        UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    StateHolder<Installment> plan;
    const QString &openedBy() const { return openedBy_; }
    // The working values of the settings dialog, from the plan as opened; a cancelled dialog
    // keeps them as last switched, a newer copy of the plan does not reset them.
    bool inDebt;
    bool interestInDebt;

    // Reads the user's stored bills with the plan's pack id (not deleted), newest first; none
    // for a plan without a pack id (or -1).
    void loadBills() { readBills(plan.get().packId); }
    // A newer copy of the plan (after a pre-payment); the bills are read again.
    void takePlan(const Installment &newer);

    // Sends the working values ("installment"/"config"). On success only they are written to the
    // stored plan (`incount`; the details' `feeincount` 1 or unset), whatever else of it a newer
    // answer stored meanwhile; the page's plan becomes the stored one (its own copy with the two
    // values when none is stored), and "install_refresh_loc" is sent. False when the server
    // refused, or when `openedBy` is no longer the user signed in (nothing sent). The presenter
    // may be gone when it ends: the plan is shown only while it lives.
    QCoro::Task<bool> saveSettings();
    // Deletes the plan ("installment"/"delete") and then its row; the bills it recorded stay.
    // Sends "install_refresh_loc" on success. False when the server refused, or when `userId` is
    // not the user signed in (nothing sent).
    static QCoro::Task<bool> deletePlan(
        UserSession &session, Database *db, QString userId, Installment plan);

    static PrePayGate prePayGate(const Installment &plan);

private:
    static QCoro::Task<std::optional<Installment>> sendSettings(UserSession &session, Database *db,
        QString userId, Installment plan, bool inDebt, bool interestInDebt);

    UserSession &session_;
    QString openedBy_;
};
