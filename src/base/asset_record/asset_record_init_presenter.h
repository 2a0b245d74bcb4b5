#pragma once

#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class UserSession;

// The first use of asset records: the server prepares the user's month-end data
// ("assetline/init"); on success the per-user switch "assetrecord" is stored as 1 and the
// per-user setting "asset_record_inited" remembers that the guide has been walked through, so
// the entries of asset records show the guide only until then.
//
// A failed initialisation changes nothing and ends in `Phase::Failed`, from which the page offers
// Retry (`start` again) and Back.
class AssetRecordInitPresenter : public QObject
{
public:
    static constexpr auto kInitialisedKey = "asset_record_inited";

    enum class Phase : quint8 { Idle, Working, Failed, Done };

    explicit AssetRecordInitPresenter(
        QString userId, UserSession &session, QObject *parent = nullptr);

    StateHolder<Phase> phase { Phase::Idle };

    // Asks the server; does nothing while a request runs or once done.
    void start();

    // Whether the signed-in user initialised asset records on this device.
    static bool isInitialised();
    // The initialisation itself, to its end whatever becomes of the page; the switch and the
    // setting are stored only while the user who asked is still signed in. True when done.
    static QCoro::Task<bool> initOnServer(AskedBy asker);

private:
    QString userId_;
    UserSession &session_;
};
