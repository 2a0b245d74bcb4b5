#pragma once

#include "base/utils/state_holder.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The state and rules of the proxy form: whether a proxy is used, the address and port typed,
// their checks, the test of a proxy and saving it.
//
// The form opens from the stored proxy (`ServerHostConfig::getServerProxy`): any stored text
// means "HTTP"; only a text with exactly one ":" fills the two fields.
//
// The test goes through a network manager of its own with the typed proxy set on it directly, so
// no other client of the process (a synchronisation, an upload started meanwhile) can be routed
// through the untested proxy, and the test request itself never goes direct. It sends GET
// "clientweb/currencylist" under the API host in use with a 5-second time-out; a status from
// 200 to 400 is a success. Nothing is stored by a test.
//
// Saving runs the checks (the address: a host name or four groups of digits, as typed; the port:
// digits from 1 to 65535, since a proxy port has 16 bits and a larger number would silently
// become another port; an empty port asks for one, any other refused one names the range), then
// stores "host:port" or removes the proxy, which drops the API client
// so that the next request takes the new route.
class ProxySettingsState : public QObject
{
public:
    static constexpr int kTestTimeoutMs = 5000;
    static constexpr auto kTestPath = "clientweb/currencylist";

    enum class Field { None, Address, Port };
    // What the checks found: a message under each field and the field to focus (the first one
    // that failed).
    struct Errors
    {
        QString address;
        QString port;
        Field focus = Field::None;

        bool ok() const { return address.isEmpty() && port.isEmpty(); }
    };

    enum class TestResult { None = 0, Ok = 1, Failed = -1 };

    explicit ProxySettingsState(QObject *parent = nullptr);
    ~ProxySettingsState() override;

    QString savedProxy() const { return savedProxy_; }
    // Whether a proxy is used (the protocol "HTTP").
    StateHolder<bool> useProxy;
    QString address;
    QString port;
    StateHolder<bool> testing { false };
    StateHolder<TestResult> testResult { TestResult::None };

    void toggleProtocol() { useProxy.set(!useProxy.get()); }
    // The checks of Save (none when no proxy is used).
    Errors check() const;
    // Checks, then stores the proxy (or removes it) with its toast. Gives the errors; the form
    // closes when they are ok.
    Errors save();
    // Tests "address:port" as typed (trimmed); ignored while a test runs. The form's checks are
    // not run: an unusable proxy just fails.
    void test();

private:
    void finishTest(TestResult result);

    QString savedProxy_;
    QNetworkAccessManager *manager_;
    QPointer<QNetworkReply> reply_;
};
