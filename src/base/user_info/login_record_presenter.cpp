/*
 * Feeds the page of an account's logins and lets it drop one. A load clears the shown list,
 * fetches the stored user's records and publishes them in `records`; a removal goes to the server
 * first and changes `records` only once that has succeeded. Indexes are positions in the list held
 * at the time of the call.
 */
#include "base/user_info/login_record_presenter.h"

#include "base/book/user_session.h"
#include "base/config/configs.h"
#include "base/network/api/account_api.h"
#include "base/utils/when_done.h"

LoginRecordPresenter::LoginRecordPresenter(UserSession &session, QObject *parent)
    : QObject(parent)
    , session_(session)
{ }

void LoginRecordPresenter::load()
{
    // Cleared before the user check, so with nobody signed in none is left here rather than the
    // former user's logins.
    records.set(std::nullopt);
    const QString userId = session_.storedUserId();
    if (userId.isEmpty())
        return;
    loader_.load<ApiResult<QList<LoginRecord>>>({
        .remote = [userId] { return AccountAPI::getLoginRecords(userId); },
        .showRemote =
            [this](const ApiResult<QList<LoginRecord>> &answer) {
                records.set(answer.data.value_or(QList<LoginRecord>()));
            },
    });
}

bool LoginRecordPresenter::isCurrent(qsizetype index) const
{
    const auto &list = records.get();
    if (!list || index < 0 || index >= list->size())
        return false;
    // Reading the id here makes it known even before any request of this run named it.
    Configs::getDeviceID();
    return list->at(index).isCurrentLogin(Configs::cachedDeviceId());
}

void LoginRecordPresenter::remove(qsizetype index)
{
    const auto &list = records.get();
    const QString userId = session_.storedUserId();
    // isCurrent() answers false for an index out of range, so it cannot stand in for the bounds
    // test before it.
    if (!list || index < 0 || index >= list->size() || userId.isEmpty() || isCurrent(index))
        return;
    // Copied because the answer comes later, when the index may no longer point at this login.
    const LoginRecord record = list->at(index);
    whenDone(AccountAPI::removeLoginRecord(userId, record.id.value_or(0), record.deviceid), this,
        [this, record](const ApiResult<void> &answer) {
            if (!answer.isSuccess() || !records.get())
                return;
            // Found again by id: the list may have changed (or been loaded again) meanwhile.
            records.update([&record](std::optional<QList<LoginRecord>> &list) {
                for (qsizetype i = 0; i < list->size(); ++i) {
                    if (list->at(i).id == record.id && list->at(i).deviceid == record.deviceid) {
                        list->removeAt(i);
                        return;
                    }
                }
            });
        });
}
