#pragma once

#include <QString>

// Opens a web address in the system's browser, first adding the client query
// (`PackageUtils::beautyWebUrl`) unless `beautyUrl` is false. Only http and https addresses with
// a host are opened: links come from the server and from remote configuration, and must never
// start a local file or program. True when the browser was asked and accepted; false otherwise
// (a web address that nothing could open is shown to the user to copy: UrlOpener::openOrTell).
// Never fails to its caller: an error is logged and reported as a handled error.
bool openUrl(const QString &url, bool beautyUrl = true);
