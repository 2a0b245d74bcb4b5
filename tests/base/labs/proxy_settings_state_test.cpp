/*
 * Tests the state of a proxy form: how it fills itself from the saved proxy, which input it
 * refuses, what saving stores and how a trial connection runs. The typed address and port live in
 * the form until save() passes the checks and writes them as one "address:port" text; test() uses
 * them without storing anything. Turning the proxy off skips the checks, and saving then removes
 * the stored value. A fake API service and a loopback proxy count requests, which shows the way
 * each one took.
 */
#include "base/labs/proxy_settings_state.h"

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/currency_api.h"
#include "base/network/proxy/proxy_http_overrides.h"
#include "base/records/currency.h"

#include "support/closed_port.h"
#include "support/fake_api.h"
#include "support/loopback_http_proxy.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

using Field = ProxySettingsState::Field;
using Result = ProxySettingsState::TestResult;

// The trial runs on the event loop after test() has returned, so waiting has to process events.
// Returns false if it is still running when the time is up.
bool spinWhileTesting(const ProxySettingsState &form, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (form.testing.get() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !form.testing.get();
}

class ProxySettingsStateTest : public ::testing::Test
{
protected:
    FakeApi api;
};

TEST_F(ProxySettingsStateTest, OpensFromTheSavedProxy)
{
    struct Case
    {
        QString saved;
        bool useProxy;
        QString address;
        QString port;
    };
    // The switch is on whenever something is saved, even if it cannot be split. A text without a
    // colon, or with two as in "a:b:8080", leaves both fields empty instead of guessing which part
    // is the port.
    const QList<Case> cases {
        { "", false, "", "" },
        { "10.0.0.2:8080", true, "10.0.0.2", "8080" },
        { "proxy.example", true, "", "" },
        { "a:b:8080", true, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        ServerHostConfig::setServerProxy(c.saved);
        // The form reads the saved proxy on construction, so the value has to be set before this
        // line.
        ProxySettingsState form;
        EXPECT_EQ(form.savedProxy(), c.saved);
        EXPECT_EQ(form.useProxy.get(), c.useProxy);
        EXPECT_EQ(form.address, c.address);
        EXPECT_EQ(form.port, c.port);
    }
}

TEST_F(ProxySettingsStateTest, ChecksTheAddressAsTypedAndThePortRange)
{
    const S &s = S::current();
    struct Case
    {
        QString address;
        QString port;
        QString addressError;
        QString portError;
        Field focus;
    };
    // Blanks alone count as empty, but a space before a real address makes it wrong, because the
    // address is judged as typed. Ports 1 and 65535 are accepted, 0 and 70000 are not. When both
    // fields are refused, the focus goes to the address, as in the last case.
    const QList<Case> cases {
        { "", "8080", s.proxy_domain_empty(), "", Field::Address },
        { "  ", "8080", s.proxy_domain_empty(), "", Field::Address },
        { "300.1.1.1", "8080", "", "", Field::None },
        { "proxy.example", "1", "", "", Field::None },
        { " 10.0.0.1", "8080", s.proxy_domain_wrong(), "", Field::Address },
        { "10.0.0", "8080", s.proxy_domain_wrong(), "", Field::Address },
        { "proxy.example", "", "", s.proxy_port_empty(), Field::Port },
        { "proxy.example", "0", "", s.proxy_port_range(), Field::Port },
        { "proxy.example", "65535", "", "", Field::None },
        { "proxy.example", "70000", "", s.proxy_port_range(), Field::Port },
        { "proxy.example", "80a", "", s.proxy_port_range(), Field::Port },
        { "proxy.example", " ", "", s.proxy_port_empty(), Field::Port },
        { "a b", "", s.proxy_domain_wrong(), s.proxy_port_empty(), Field::Address },
    };
    ProxySettingsState form;
    // Switches the proxy on; while it is off, check() accepts whatever the fields hold.
    form.toggleProtocol();
    for (const Case &c : cases) {
        SCOPED_TRACE((c.address + "|" + c.port).toStdString());
        form.address = c.address;
        form.port = c.port;
        const auto errors = form.check();
        EXPECT_EQ(errors.address, c.addressError);
        EXPECT_EQ(errors.port, c.portError);
        EXPECT_EQ(errors.focus, c.focus);
    }
    // The refusal of a typed port names the range in both languages.
    const QLocale previous = S::locale();
    form.port = QStringLiteral("70000");
    for (const QLocale::Language language : { QLocale::English, QLocale::Chinese }) {
        S::load(QLocale(language));
        const QString error = form.check().port;
        // The space after the 1 keeps a longer number that begins with 1 from passing as the lower
        // bound.
        EXPECT_TRUE(error.contains(QStringLiteral("1 ")) && error.contains(QStringLiteral("65535")))
            << error.toStdString();
    }
    // The loaded language is shared by the whole process, so it is put back for the tests that
    // follow.
    S::load(previous);
    // Without a proxy nothing is checked.
    form.toggleProtocol();
    // The port is still 70000, so this passes because the check is skipped and not because the
    // input is good.
    EXPECT_TRUE(form.check().ok());
}

TEST_F(ProxySettingsStateTest, SavesOrRemovesTheProxyWithItsToast)
{
    const S &s = S::current();
    ProxySettingsState fresh;
    EXPECT_TRUE(fresh.save().ok());
    EXPECT_TRUE(api.toasts.messages().isEmpty()) << "nothing was saved before: no toast";

    fresh.toggleProtocol();
    fresh.address = "proxy.example";
    fresh.port = "70000";
    EXPECT_FALSE(fresh.save().ok());
    EXPECT_EQ(ServerHostConfig::getServerProxy(), "");
    // Looks at the key itself as well, since getServerProxy() gives an empty text when no key is
    // stored. A refused save must not create one.
    EXPECT_FALSE(KV::getSysString("server_proxy").has_value());

    fresh.address = "proxy.example";
    // Spaces around the port are dropped on saving: " 3128 " is stored as "proxy.example:3128".
    fresh.port = " 3128 ";
    EXPECT_TRUE(fresh.save().ok());
    EXPECT_EQ(ServerHostConfig::getServerProxy(), "proxy.example:3128");
    EXPECT_EQ(KV::getSysString("server_proxy"), "proxy.example:3128");
    EXPECT_EQ(api.toasts.messages().value(0), s.proxy_save_success());

    ProxySettingsState reopened;
    // The new form opened with the saved proxy switched on, so this toggle turns it off and the
    // save removes the key.
    reopened.toggleProtocol();
    EXPECT_TRUE(reopened.save().ok());
    EXPECT_EQ(ServerHostConfig::getServerProxy(), "");
    EXPECT_FALSE(KV::getSysString("server_proxy").has_value());
    EXPECT_EQ(api.toasts.messages().value(1), s.proxy_cancel_success());
}

TEST_F(ProxySettingsStateTest, TestsThroughItsOwnClientOnly)
{
    LoopbackHttpProxy proxy;
    ASSERT_TRUE(proxy.isListening());
    const QString port = QString::number(proxy.port());
    struct Case
    {
        const char *name;
        bool served;
        QString port;
        Result result;
        int forwarded;
    };
    // The order matters: once the currency file is served it stays served for the later cases, so
    // the 404 case has to come first.
    const QList<Case> cases {
        { "404", false, port, Result::Failed, 1 },
        { "closed port", true, QString::number(closedPort()), Result::Failed, 0 },
        { "empty port", true, "", Result::Failed, 0 },
        { "200", true, port, Result::Ok, 1 },
    };
    // Lets the other client's request succeed with an empty list, whatever happens to the trial
    // through the proxy.
    api.service.on(QStringLiteral("currency/listv2"), [](const FakeService::Request &) {
        return FakeService::Reply::ok({ { "list", FakeService::Json::array() } });
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.served)
            api.service.serveFile(QStringLiteral("clientweb/currencylist"), "[]");
        api.service.clearRequests();
        // One proxy serves all cases and keeps its requests, so each case compares with the count
        // from before it. The service's own log is cleared instead.
        const qsizetype before = proxy.requests().size();
        ProxySettingsState form;
        form.toggleProtocol();
        // test() takes an address with spaces around it: the 200 case still reaches the loopback
        // proxy.
        form.address = " 127.0.0.1 ";
        form.port = c.port;
        form.test();
        form.test(); // ignored while the first runs
        // The address under trial must not become a process-wide setting, or requests of other
        // clients would go through it too.
        EXPECT_TRUE(ProxyHttpOverrides::testProxy().isEmpty());
        // Another client's request during the test goes direct.
        const auto other = FakeApi::await(CurrencyAPI::list(QStringLiteral("u1")));
        EXPECT_TRUE(other.isSuccess());
        ASSERT_TRUE(spinWhileTesting(form));
        EXPECT_EQ(form.testResult.get(), c.result);
        // At most one request, though test() was called twice and another client was busy
        // meanwhile: a second run or a shared proxy would raise this count.
        EXPECT_EQ(proxy.requests().size() - before, c.forwarded);
        if (c.forwarded > 0) {
            EXPECT_EQ(proxy.requests().last().path(), "/clientweb/currencylist");
        }
        EXPECT_EQ(api.service.requestCount(QStringLiteral("currency/listv2")), 1);
        // With a closed or an empty port this is 0, so a trial that cannot use its proxy does not
        // fall back to a direct connection.
        EXPECT_EQ(api.service.requestCount(QStringLiteral("clientweb/currencylist")), c.forwarded);
        // Nothing is stored by a test.
        EXPECT_EQ(ServerHostConfig::getServerProxy(), "");
    }
}

} // namespace
