#pragma once

#include "base/utils/load_state.h"

#include <QString>

#include <utility>

// Why a page or list has nothing to show, as its presenter decides it; the page says it in its
// own words with the kit's empty view (EmptyListHintWidget::showReason).
struct EmptyReason
{
    enum class Kind {
        None, // there is something to show, or a load is under way: no empty view
        NothingYet, // loaded, and there is nothing yet
        NoMatch, // loaded, and nothing matches the user's keyword or filters
        SignedOut, // the content needs a signed-in user and nobody is signed in
        Failed, // the load failed: `message` says why; loading again may help
    };

    Kind kind = Kind::None;
    // The failure's text, in the display language; empty for the other kinds.
    QString message;

    // The common rule: nothing to say while there is content, or while no load has ended
    // (idle or busy); then signed out when the content needs a user and nobody is signed in
    // (a failure then comes from being signed out); then the failure; else nothing yet.
    static EmptyReason of(const LoadState &state, bool hasContent, bool signedOut = false);

    static EmptyReason none() { return {}; }
    static EmptyReason nothingYet() { return { Kind::NothingYet, {} }; }
    static EmptyReason noMatch() { return { Kind::NoMatch, {} }; }
    static EmptyReason signedOutReason() { return { Kind::SignedOut, {} }; }
    static EmptyReason failed(QString message) { return { Kind::Failed, std::move(message) }; }

    bool isNone() const { return kind == Kind::None; }

    bool operator==(const EmptyReason &) const = default;
};
