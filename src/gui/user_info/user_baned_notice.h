#pragma once

#include "base/network/api/abs_request.h"

class QWidget;

// The error handler of the sign-in requests for a banned account: code 8888 with inner code
// 40008 shows the banned-account notice over `context` (a dialog a tap beside it does not close,
// with the service's message, a link to the page that explains bans and one close button) in
// place of the standard toast. Other errors go the standard way.
AbsRequest::ErrorCallback buildUserBanedAPICallback(QWidget *context);
