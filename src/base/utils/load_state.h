#pragma once

#include <QString>

#include <utility>

// What a page shows of the load of its data; presenters keep it in a `StateHolder<LoadState>`
// (see PageLoader) and pages bind their busy indicator and error view to it.
struct LoadState
{
    enum class Phase {
        Idle, // nothing asked yet (or the load was cancelled)
        Loading, // a load is under way: busy
        Loaded, // the last load ended well
        Failed, // the last load failed: `message` says what to tell the user
    };

    Phase phase = Phase::Idle;
    // The text of a failed load, in the display language; empty otherwise.
    QString message;

    static LoadState idle() { return {}; }
    static LoadState loading() { return { Phase::Loading, {} }; }
    static LoadState loaded() { return { Phase::Loaded, {} }; }
    static LoadState failed(QString message) { return { Phase::Failed, std::move(message) }; }

    bool isIdle() const { return phase == Phase::Idle; }
    bool isLoading() const { return phase == Phase::Loading; }
    bool isLoaded() const { return phase == Phase::Loaded; }
    bool hasFailed() const { return phase == Phase::Failed; }

    bool operator==(const LoadState &) const = default;
};
