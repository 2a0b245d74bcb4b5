/*
 * Checks the service options of the command line and turns them into settings for this run.
 * parse() yields no run, an error text or a run with a normalised host. The other methods parse
 * that stored host again, so they rely on the form parse() gave it, and apply() alone changes
 * state outside the object.
 */
#include "base/startup/service_run.h"

#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/database/db_provider.h"
#include "base/utils/secure_url.h"

#include <QHostAddress>
#include <QUrl>

namespace {

constexpr qsizetype kPasswordMin = 6;
constexpr qsizetype kPasswordMax = 20;

} // namespace

ServiceRun::Parsed ServiceRun::parse(const std::optional<QString> &host,
    const std::optional<QString> &account, const QString &password)
{
    if (!host) {
        if (account)
            return { std::nullopt, QStringLiteral("--sign-in needs --service-host") };
        return {};
    }
    if (host->trimmed().isEmpty())
        return { std::nullopt, QStringLiteral("--service-host needs a URL") };

    const QUrl url(host->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || !url.query().isEmpty() || !url.fragment().isEmpty() || !url.userInfo().isEmpty())
        return {
            std::nullopt,
            QStringLiteral("--service-host needs an http or https URL with a host: %1").arg(*host)
        };
    if (scheme == QLatin1String("http") && !SecureUrl::isLoopbackHttp(url))
        return { std::nullopt,
            QStringLiteral("--service-host may be plain http only on a loopback address "
                           "(127.0.0.1 or [::1]); use https for %1")
                .arg(url.host()) };

    ServiceRun run;
    QString text = url.toString();
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    run.host = text;
    if (account) {
        run.account = account->trimmed();
        // Trimmed before the length check, so blanks around the password count towards neither
        // bound and are not kept.
        run.password = password.trimmed();
        if (run.account.isEmpty())
            return { std::nullopt, QStringLiteral("--sign-in needs an account") };
        if (run.password.size() < kPasswordMin || run.password.size() > kPasswordMax)
            return { std::nullopt,
                QStringLiteral("--sign-in needs the password in the environment variable %1 "
                               "(%2 to %3 characters)")
                    .arg(QLatin1String(kPasswordVariable))
                    .arg(kPasswordMin)
                    .arg(kPasswordMax) };
    }
    return { run, QString() };
}

bool ServiceRun::isLoopback() const
{
    // Only a literal address parses here. A name such as "localhost" leaves the address null and
    // so does not count as loopback.
    const QHostAddress address(QUrl(host).host());
    return !address.isNull() && address.isLoopback();
}

QString ServiceRun::profileName() const
{
    if (isLoopback())
        return QStringLiteral("nelvox-local");
    QString name = QUrl(host).host().toLower();
    // The colons of an IPv6 host become underscores: "2001:db8::1" gives "nelvox-2001_db8__1". The
    // port is not part of the name, so two ports of one host share it.
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return QStringLiteral("nelvox-") + name;
}

void ServiceRun::apply() const
{
    const QUrl url(host);
    if (url.scheme() == QLatin1String("http"))
        SecureUrl::setLoopbackOrigin(url);
    ServerHostConfig::setRunHost(host);
    // Files (imports, pictures) go to the run's service too, which keeps them at "upload/";
    // pictures are still shown from the image host.
    ImageHostConfig::setHosts(
        ImageHostConfig::imageHost(), url.resolved(QUrl(QStringLiteral("upload/"))).toString());
    DBProvider::instance().setMoveLegacyFile(false);
}
