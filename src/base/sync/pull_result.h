#pragma once

// The outcome of one pull: the records it brought, and whether it ended by an error or by its
// request limit. A pull that did not run (one already running, nobody signed in) is (0, false).
struct PullResult
{
    int count = 0;
    bool failed = false;

    static PullResult success(int count) { return { count, false }; }
    static PullResult fail() { return { 0, true }; }
    static PullResult notRun() { return { 0, false }; }

    bool operator==(const PullResult &) const = default;
};
