#pragma once

// Whether the stored sign-in has lost its login token: a user is held but no usable token is.
// The home window then shows its token-refresh screen instead of its content until the user
// signs out and in again. AccountManager keeps an empty token text as no token (a stored empty
// record reads as none), so "a user held with an empty token" is "a user held without a token".
namespace LoginTokenRefresher {

// True when the token held by AccountManager is present and not empty.
bool hasToken();
// True exactly when a user is held and no token, or only an empty one, is.
bool needRefresh();

} // namespace LoginTokenRefresher
