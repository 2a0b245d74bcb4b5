#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The API host set of one region: the host the remote configuration pushed (else the default
// host), the route the user selected, and the routes offered. Hosts always end with "/", both
// as read from the settings and as written to them.
//
// Every request carries the login token, so only hosts that pass SecureUrl (https) are used: a
// stored host that does not (a hand-edited "http://" one) is logged and read as none, so the
// configured or built-in host applies; one given to a save is logged and not stored.
//
// Settings (system scope): "configkit_" + region mark + "_api_host" (configured host) and
// region mark + "select_api_host" (selected route); the region mark is "" for the Chinese
// mainland set and "overseas" for the overseas set.
class LocationHostConfig
{
public:
    LocationHostConfig(QString regionMark, QString defaultHost, QStringList hostList);

    // The selected route when there is one, else the configured host.
    QString getCurrentHost();
    // The pushed host, else the default host.
    QString getConfigHost();
    // The selected route, "" when none.
    QString getSelectHost();
    // An empty URL removes the pushed host (the default applies again). A host that is not
    // https changes nothing.
    void saveConfigHost(const QString &url);
    // An empty URL goes back to the configured host. A host that is not https changes nothing.
    void saveSelectHost(const QString &url);

    const QString &regionMark() const { return regionMark_; }
    const QString &defaultHost() const { return defaultHost_; }
    const QStringList &hostList() const { return hostList_; }

    // A host with its trailing "/" ("" stays "").
    static QString normalized(const QString &url);
    // `url` normalised when it passes SecureUrl, else "" (logged with `what`, the setting it
    // came from). "" stays "".
    static QString acceptedHost(const QString &url, const QString &what);

private:
    QString configKey() const;
    QString selectKey() const;

    QString regionMark_;
    QString defaultHost_;
    QStringList hostList_;
    std::optional<QString> configHost_;
    std::optional<QString> selectHost_;
};
