#pragma once

#include <QString>

// Where JSON error logs of the outside crash-collection service go, and the app secret that
// opens it. Both are configuration, never written in the code paths that use them: the build's
// `AppConfig` (crashServiceUrl, crashServiceSecret), or the environment variables
// NELVOX_CRASH_SERVICE_URL and NELVOX_CRASH_SERVICE_SECRET, which take precedence. Without both,
// or with an address that is not https, nothing is sent. The secret is never logged.
class AppCenterConfigs
{
public:
    // The base URL of the service ("https://in.crashes.example/"), "" when none.
    static QString endpoint();
    // The app secret, "" when none.
    static QString getApiToken();
    // Whether both are set and the address is acceptable.
    static bool isConfigured();
};
