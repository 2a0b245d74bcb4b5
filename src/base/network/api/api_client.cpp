/*
 * Holds one HTTP client in process-wide state and builds it on demand. Each build first registers
 * the drop hook, so a later reset empties the slot and the next call builds afresh.
 */
#include "base/network/api/api_client.h"

#include "base/config/server_host_config.h"
#include "base/network/http_client.h"

#include <QDebug>

namespace {

struct State
{
    std::shared_ptr<HttpClient> client;
    int builds = 0;
    int timeoutMs = ApiClient::kTimeoutMs;
};

State &clientState()
{
    static State s;
    return s;
}

} // namespace

std::shared_ptr<HttpClient> ApiClient::shared()
{
    State &s = clientState();
    if (!s.client) {
        ServerHostConfig::setHttpClientResetHook(&ApiClient::drop);
        const QUrl base(ServerHostConfig::getCurrentHost());
        s.client = HttpClient::create(base, s.timeoutMs);
        ++s.builds;
        qDebug().noquote() << "=====API client on" << base.toString();
    }
    return s.client;
}

void ApiClient::drop()
{
    clientState().client.reset();
}

int ApiClient::buildCount()
{
    return clientState().builds;
}

void ApiClient::setTimeoutMs(int ms)
{
    // A live client keeps its old time-out; 0 or -5 stores 25000 for the next build.
    clientState().timeoutMs = ms > 0 ? ms : kTimeoutMs;
}
