#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// The application's event log: named events with text parameters (a book list opened, a guide
// link followed, a share card made). This build sends them nowhere; a receiver can be installed
// (tests install one to see what an event carries).
class EventLog
{
public:
    using Params = QList<QPair<QString, QString>>;
    using Receiver = std::function<void(const QString &name, const Params &params)>;

    // Builds the event: the default parameters (appVersionName, appVersionCode, osVersion,
    // osType, locale, timeZoneOffset in minutes, timeZone, screenSize in physical pixels), then
    // every entry of `params` whose key and value are both non-empty, replacing a default of
    // the same key. An empty name does nothing.
    static void logEvent(const QString &name, const Params &params = {});

    // The default parameters of an event, in order.
    static Params defaultParams();

    // Installs `receiver` (an empty one removes it).
    static void setReceiver(Receiver receiver);
};
