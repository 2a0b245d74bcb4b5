/*
 * Runs the first-use request and turns its outcome into the phase that the page watches. The
 * request is a static coroutine that works on values and the stored settings, so it needs no
 * living presenter while it waits.
 */
#include "base/asset_record/asset_record_init_presenter.h"

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"
#include "base/network/api/asset_line_api.h"
#include "base/utils/handled_errors.h"
#include "base/utils/when_done.h"

AssetRecordInitPresenter::AssetRecordInitPresenter(
    QString userId, UserSession &session, QObject *parent)
    : QObject(parent)
    , userId_(std::move(userId))
    , session_(session)
{ }

bool AssetRecordInitPresenter::isInitialised()
{
    return KV::getUserBool(QString::fromLatin1(kInitialisedKey), false);
}

QCoro::Task<bool> AssetRecordInitPresenter::initOnServer(AskedBy asker)
{
    const ApiResult<qint64> answer = co_await AssetLineAPI::init(asker.userId());
    // A refusal and an answer for a user who may no longer store both give false, which `start`
    // shows as Failed.
    if (!answer.isSuccess() || !asker.mayStore("asset record start"))
        co_return false;
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 1);
    KV::saveUserBool(QString::fromLatin1(kInitialisedKey), true);
    co_return true;
}

void AssetRecordInitPresenter::start()
{
    // Idle and Failed pass, so Retry works while a second click during a request sends nothing.
    if (phase.get() == Phase::Working || phase.get() == Phase::Done)
        return;
    phase.set(Phase::Working);
    // The switch and the setting are stored even when the page closed before the answer.
    whenDone(
        initOnServer(session_.askerFor(userId_)), this,
        [this](bool done) { phase.set(done ? Phase::Done : Phase::Failed); },
        [this](const TaskFailure &failure) {
            // A refusal does not come here; it arrives above as `done` false.
            HandledErrors::report(QStringLiteral("asset record init failed: ") + failure.message);
            phase.set(Phase::Failed);
        });
}
