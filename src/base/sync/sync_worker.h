#pragma once

#include <functional>
#include <utility>

// What the synchroniser's workers (the bill and tag pullers, the bill pusher) share: a flag that
// says whether the worker should go on, and a second one that says whether a run of it is still
// in progress.
//
// `stop` only lowers the first: a run finishes the request it is waiting for and ends at its
// next check. Until it has ended the worker is still `active` and refuses a new start, so a run
// that was stopped can never work beside a new one (two pushers sending the same bills).
class SyncWorker
{
public:
    virtual ~SyncWorker() = default;

    // Asks the running run, if any, to end at its next check.
    void stop() { running_ = false; }
    // The run in progress has not been stopped.
    bool isRunning() const { return running_; }
    // A run is in progress (stopped or not).
    bool isActive() const { return active_; }
    // Called each time a run has ended.
    void setOnIdle(std::function<void()> onIdle) { onIdle_ = std::move(onIdle); }
    // Whether the next runs post their requests as a background refresh (BackgroundRefresh):
    // a synchronisation the user did not ask for.
    void setBackground(bool background) { background_ = background; }
    bool isBackground() const { return background_; }

protected:
    void onStart()
    {
        running_ = true;
        active_ = true;
    }
    void onEnd()
    {
        running_ = false;
        active_ = false;
        if (onIdle_)
            onIdle_();
    }

private:
    bool running_ = false;
    bool active_ = false;
    bool background_ = false;
    std::function<void()> onIdle_;
};
