#pragma once

#include "base/utils/state_holder_family.h"

#include <QString>

// The user's base currency code as screen state, one holder per user id (the signed-in user's id,
// "" while nobody is signed in). A holder starts from `UserApiConfigs::getBaseCurrency` and is
// released when nothing watches it. The switches keep it in step: whenever "basecur" is stored
// (`UserApiConfigs::updateBaseCurrency`, a configuration from the server) or the cached switches
// are dropped (sign-in, sign-out), the signed-in user's holder takes the stored value, so money
// texts and the views that watch the holder never disagree.
StateHolderFamily<QString, QString> &baseCurrencyProvider();

// Whether multiple currencies are on ("mcurrency"), as screen state, one holder per user id like
// `baseCurrencyProvider`: a holder starts from `UserApiConfigs::isMultiCurrencyOpen`, and the
// signed-in user's holder takes the stored value whenever "mcurrency" is stored or the cached
// switches are dropped.
StateHolderFamily<QString, bool> &multiCurrencyProvider();

// The key of the signed-in user's holder: the user's id while a user and a token are held,
// else "".
QString baseCurrencyUserKey();
