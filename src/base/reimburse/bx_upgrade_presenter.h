#pragma once

#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

class UserSession;

// Moves the user's reimbursements to records per reimbursement, once, through the server
// ("baoxiao" / "upgradev2"). A success (value 1) stores "bx_upgrade_v5" for the user on this
// installation and runs a full synchronisation so that the converted bills and records arrive;
// code 200 with another value shows "common_error_failed"; a refusal was shown by the request
// layer. A press while one runs is ignored. The flag and the synchronisation follow a success
// even when the page closed before the answer (for the user who asked only).
class BxUpgradePresenter : public QObject
{
public:
    static constexpr const char *kUpgradedKey = "bx_upgrade_v5";
    using Sync = std::function<QCoro::Task<bool>()>;

    // `userId` empty: nobody signed in. `sync`: the full synchronisation (none: none is run).
    BxUpgradePresenter(QString userId, UserSession &session, Sync sync, QObject *parent = nullptr);

    StateHolder<bool> busy { false };

    // True once upgraded (the flag stored and the synchronisation done); false when refused,
    // failed or ignored.
    QCoro::Task<bool> startUpgrade();

private:
    QString userId_;
    UserSession &session_;
    Sync sync_;
};
