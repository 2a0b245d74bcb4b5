/*
 * Builds each event as an ordered list of key and value pairs and hands it to one process-wide
 * receiver. logEvent starts from defaultParams, which reads the configuration, clock, locale and
 * windows anew for each event, then merges the caller's entries into that list.
 */
#include "base/utils/event_log.h"

#include "base/utils/app_config.h"
#include "base/utils/clock.h"

#include <QGuiApplication>
#include <QLocale>
#include <QSysInfo>
#include <QWindow>

namespace {

EventLog::Receiver &receiver()
{
    static EventLog::Receiver value;
    return value;
}

// The size of the application's main view in physical pixels: its largest visible window.
QString screenSize()
{
    QWindow *largest = nullptr;
    // Windows exist only under a QGuiApplication; with a plain QCoreApplication, or none at all,
    // the answer stays "0x0".
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (!window->isVisible())
                continue;
            if (!largest
                || window->width() * window->height() > largest->width() * largest->height())
                largest = window;
        }
    }
    if (!largest)
        return QStringLiteral("0x0");
    const qreal ratio = largest->devicePixelRatio();
    // Qt gives window sizes in device-independent pixels: 1280 x 800 at a ratio of 1.5 becomes
    // "1920x1200". Fractions are cut off.
    return QString::number(static_cast<qint64>(largest->width() * ratio)) + u'x'
        + QString::number(static_cast<qint64>(largest->height() * ratio));
}

} // namespace

EventLog::Params EventLog::defaultParams()
{
    const AppConfig &config = AppConfig::current();
    const QDateTime now = Clock::now().toLocalTime();
    return Params {
        { QStringLiteral("appVersionName"), config.versionName },
        { QStringLiteral("appVersionCode"), config.buildNumberText() },
        { QStringLiteral("osVersion"), QSysInfo::prettyProductName() },
        { QStringLiteral("osType"), config.osType },
        { QStringLiteral("locale"), QLocale::system().name() },
        { QStringLiteral("timeZoneOffset"), QString::number(now.offsetFromUtc() / 60) },
        { QStringLiteral("timeZone"), now.timeZoneAbbreviation() },
        { QStringLiteral("screenSize"), screenSize() },
    };
}

void EventLog::logEvent(const QString &name, const Params &params)
{
    if (name.isEmpty())
        return;
    Params event = defaultParams();
    for (const auto &[key, value] : params) {
        if (key.isEmpty() || value.isEmpty())
            continue;
        // A match is overwritten in place, so defaults keep their position. The search also covers
        // entries appended earlier in this loop, so when `params` repeats a key the last non-empty
        // value wins.
        bool replaced = false;
        for (auto &entry : event) {
            if (entry.first == key) {
                entry.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            event.append({ key, value });
    }
    // Calling an empty std::function throws, hence the test first.
    if (receiver())
        receiver()(name, event);
}

void EventLog::setReceiver(Receiver newReceiver)
{
    receiver() = std::move(newReceiver);
}
