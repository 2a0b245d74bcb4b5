#pragma once

#include <memory>

class HttpClient;

// The one HTTP client of all API calls: built on first use with the current API host
// (`ServerHostConfig::getCurrentHost`) as base URL and a 25-second time-out (an idle time-out:
// each call also ends HttpPost::kOverallPerTimeout time-outs after it started), and kept until the
// route, the region or the proxy changes (`ServerHostConfig::dropHttpClient`, whose hook it
// installs when it builds a client). A host pushed by the remote configuration reaches API calls
// with the next client.
class ApiClient
{
public:
    static constexpr int kTimeoutMs = 25000;

    // The shared client, built when there is none.
    static std::shared_ptr<HttpClient> shared();
    // Drops the shared client: the next call builds one with the host and proxy of that moment.
    // Requests still running finish on the old one.
    static void drop();
    // How many shared clients were built in this run.
    static int buildCount();
    // The time-out of the shared clients built from now on (tests shorten it, then drop the
    // client); 0 or less: kTimeoutMs again.
    static void setTimeoutMs(int ms);
};
