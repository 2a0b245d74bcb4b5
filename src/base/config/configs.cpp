/*
 * Holds two facts in one function-local state: the start time, set once by `init`, and the device
 * id, filled by the first `getDeviceID`. `cachedDeviceId` only looks at the memory copy and never
 * reads or creates an id.
 */
#include "base/config/configs.h"

#include "base/kv/kv.h"
#include "base/utils/clock.h"

#include <QDebug>
#include <QUuid>

namespace {

const QString kDeviceIdKey = QStringLiteral("local_device_id");

struct State
{
    QDateTime startTime;
    std::optional<QString> deviceId;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void Configs::init()
{
    if (!state().startTime.isValid())
        state().startTime = Clock::now();
}

QDateTime Configs::startTime()
{
    return state().startTime;
}

QString Configs::getDeviceID()
{
    State &s = state();
    if (s.deviceId)
        return *s.deviceId;
    QString id;
    try {
        id = KV::getSysString(kDeviceIdKey, QString());
    } catch (const KvTypeError &e) {
        // Not a text: every request would fail on its header. A new id replaces it.
        qWarning() << "=====device id is not a text, making a new one:" << e.what();
    }
    // Empty covers both an absent id and one of the wrong type, since the catch above leaves `id`
    // untouched.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        KV::saveSysString(kDeviceIdKey, id);
    }
    s.deviceId = id;
    return id;
}

std::optional<QString> Configs::cachedDeviceId()
{
    return state().deviceId;
}

void Configs::resetCaches()
{
    // The start time stays, as it belongs to the run and not to the settings store.
    state().deviceId.reset();
}
