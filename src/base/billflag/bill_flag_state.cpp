/*
 * Keeps the mark bits while the dialog is open and carries out the switch-off, which is stored
 * locally before the sign-in check and so also holds signed out.
 */
#include "base/billflag/bill_flag_state.h"

#include "base/config/user_api_configs.h"
#include "base/links/goto_handler.h"
#include "base/network/api/user_api.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>

BillFlagState::BillFlagState(qint64 bits, int billType)
    : bits_(bits)
    , billType_(billType)
{ }

void BillFlagState::toggleFlag(qint64 bit)
{
    if (!switchOn_)
        return;
    // XOR leaves the other mark alone: bits 3 toggled with 2 give 1, toggled again 3.
    bits_ ^= bit;
}

void BillFlagState::updateApiConfig(const QString &userId)
{
    UserApiConfigs::updateUserSwitch(QStringLiteral("billflag"), 0);
    if (userId.isEmpty())
        return;
    Json configs;
    configs["billflag"] = false;
    whenDone(
        UserAPI::updateConfig(userId, configs), QCoreApplication::instance(),
        [](const ApiResult<void> &) {}, [](const TaskFailure &) {});
}

QString BillFlagState::guideUrl()
{
    return GotoHandler::kDocsHost + QLatin1String(kGuidePath);
}
