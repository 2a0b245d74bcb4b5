/*
 * Holds the proxy form's values from opening to saving, with a separate path for trying them out.
 * The constructor fills the fields from the stored text, and save stores them only after check
 * finds no error. A test skips check, runs asynchronously on the form's own manager, and ends in
 * finishTest whether it fails at parsing or gets a reply.
 */
#include "base/labs/proxy_settings_state.h"

#include "base/config/server_host_config.h"
#include "base/intl/s.h"
#include "base/network/proxy/proxy_http_overrides.h"
#include "base/utils/domain_ip_text_input_formatter.h"
#include "base/utils/toast.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

ProxySettingsState::ProxySettingsState(QObject *parent)
    : QObject(parent)
    , savedProxy_(ServerHostConfig::getServerProxy())
    , manager_(new QNetworkAccessManager(this))
{
    useProxy.set(!savedProxy_.isEmpty());
    // "host:8080" gives two parts and fills both fields; "a:b:c" gives three, so the fields stay
    // empty while the switch is on.
    const QStringList parts = savedProxy_.split(QLatin1Char(':'));
    if (!savedProxy_.isEmpty() && parts.size() == 2) {
        address = parts[0];
        port = parts[1];
    }
}

ProxySettingsState::~ProxySettingsState()
{
    // Aborting emits finished at once, so the handler runs here, while the members it sets still
    // exist.
    if (reply_)
        reply_->abort();
}

ProxySettingsState::Errors ProxySettingsState::check() const
{
    Errors errors;
    // With the proxy off the fields are not looked at, so leftover text in them cannot stop save
    // from removing the proxy.
    if (!useProxy.get())
        return errors;
    const S &s = S::current();
    if (address.trimmed().isEmpty())
        errors.address = s.proxy_domain_empty();
    else if (!DomainIPTextInputFormatter().checkValue(address))
        errors.address = s.proxy_domain_wrong();
    bool isNumber = false;
    const QString typedPort = port.trimmed();
    const int number = typedPort.toInt(&isNumber);
    if (typedPort.isEmpty())
        errors.port = s.proxy_port_empty();
    else if (!isNumber || number < 1 || number > 65535)
        errors.port = s.proxy_port_range();
    if (!errors.address.isEmpty())
        errors.focus = Field::Address;
    else if (!errors.port.isEmpty())
        errors.focus = Field::Port;
    return errors;
}

ProxySettingsState::Errors ProxySettingsState::save()
{
    const Errors errors = check();
    if (!errors.ok())
        return errors;
    // The port goes through a number, so a typed "08080" is stored as "8080".
    const QString proxy = useProxy.get()
        ? address.trimmed() + QLatin1Char(':') + QString::number(port.trimmed().toInt())
        : QString();
    ServerHostConfig::setServerProxy(proxy);
    if (!proxy.isEmpty())
        toast(S::current().proxy_save_success());
    else if (!savedProxy_.isEmpty())
        toast(S::current().proxy_cancel_success());
    return errors;
}

void ProxySettingsState::test()
{
    if (testing.get())
        return;
    testing.set(true);
    const auto proxy
        = ProxyHttpOverrides::parse(address.trimmed() + QLatin1Char(':') + port.trimmed());
    if (!proxy) {
        finishTest(TestResult::Failed);
        return;
    }
    // Set on this manager only: no other client of the process can take it.
    manager_->setProxy(*proxy);
    QNetworkRequest request(
        QUrl(ServerHostConfig::getCurrentHost()).resolved(QUrl(QString::fromLatin1(kTestPath))));
    request.setTransferTimeout(kTestTimeoutMs);
    // A redirect is an answer of the service: it counts as it is.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Each test opens its own connection to the proxy under test.
    manager_->clearConnectionCache();
    reply_ = manager_->get(request);
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Without an HTTP status, as after a time-out or a refused connection, the code is 0 and
        // the test fails; 302 passes, 407 fails.
        const int code = status.isValid() ? status.toInt() : 0;
        finishTest(code >= 200 && code <= 400 ? TestResult::Ok : TestResult::Failed);
    });
}

void ProxySettingsState::finishTest(TestResult result)
{
    // Set before testing is cleared, so whoever reacts to the end of the test already finds its
    // result.
    testResult.set(result);
    testing.set(false);
}
