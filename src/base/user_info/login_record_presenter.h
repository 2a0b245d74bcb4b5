#pragma once

#include "base/presenter/page_loader.h"
#include "base/records/login_record.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>

#include <optional>

class UserSession;

// The logins of the signed-in account ("account/loginrecords2"), loaded from the server each
// time the page opens and never stored. None while loading or after a failed load (the page
// keeps its indicator; opening it again loads again). Removing a record other than the current
// one ("account/removelogin") takes it out of the shown list on success only.
class LoginRecordPresenter : public QObject
{
public:
    // `session`: whose logins; it outlives the presenter.
    explicit LoginRecordPresenter(UserSession &session, QObject *parent = nullptr);

    StateHolder<std::optional<QList<LoginRecord>>> records;

    void load();
    // The record at `index` is this device's login: marked so by the server, or made with this
    // device's id.
    bool isCurrent(qsizetype index) const;
    void remove(qsizetype index);

private:
    UserSession &session_;
    PageLoader loader_ { QStringLiteral("LoginRecordPresenter") };
};
