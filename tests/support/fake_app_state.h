#pragma once

#include "base/eventbus/app_state_source.h"

// An application state that tests set by hand. While it lives it is the application's source.
class FakeAppState final : public AppStateSource
{
public:
    explicit FakeAppState(Qt::ApplicationState state = Qt::ApplicationActive)
        : state_(state)
    {
        AppStateSource::install(this);
    }
    ~FakeAppState() override { AppStateSource::install(nullptr); }

    Qt::ApplicationState state() const override { return state_; }
    void set(Qt::ApplicationState state)
    {
        if (state == state_)
            return;
        state_ = state;
        Q_EMIT stateChanged(state);
    }
    void leave() { set(Qt::ApplicationInactive); }
    void comeBack() { set(Qt::ApplicationActive); }

private:
    Qt::ApplicationState state_;
};
