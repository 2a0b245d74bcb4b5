/*
 * Hands out the application-state source in use: an installed one while it lives, otherwise a
 * shared one, made on first use, that forwards QGuiApplication's signal.
 */
#include "base/eventbus/app_state_source.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// Turns null when the installed source is destroyed, so `current` falls back by itself.
QPointer<AppStateSource> gInstalled;

} // namespace

AppStateSource &AppStateSource::current()
{
    if (gInstalled)
        return *gInstalled;
    static SystemAppStateSource system;
    return system;
}

void AppStateSource::install(AppStateSource *source)
{
    gInstalled = source;
}

SystemAppStateSource::SystemAppStateSource(QObject *parent)
    : AppStateSource(parent)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(
            app, &QGuiApplication::applicationStateChanged, this, &AppStateSource::stateChanged);
}

Qt::ApplicationState SystemAppStateSource::state() const
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::applicationState()
        : Qt::ApplicationInactive;
}
