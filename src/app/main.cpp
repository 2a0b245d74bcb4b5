#include "base/book/user_session.h"
#include "base/native_channel/local_channel_server.h"
#include "base/native_channel/native_method_channel.h"
#include "base/startup/app_command_line.h"
#include "base/startup/app_startup.h"
#include "base/startup/service_run.h"
#include "base/utils/when_done.h"
#include "gui/shell/app_shell.h"
#include "gui/shell/first_frame_probe.h"
#include "gui/shell/main_window.h"
#include "gui/shell/nelvox_application.h"
#include "gui/shell/page_probe_runner.h"

#include <QApplication>
#include <QDebug>
#include <QMetaObject>
#include <QStandardPaths>

#include <cstdio>

namespace {

// Brings the window to the front when a second start or a desktop action reaches this one.
void activate(MainWindow *window)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

// The process: the view toolkit first, then the one-instance check of the call-back channel (a
// second start hands its call to the running instance and ends), then the start-up steps (see
// AppStartup), then the event loop. A start-up that ends without a window says why on the
// standard error output and ends the process with 1, which releases the instance lock, so the
// next start is a first start again. Nothing else is done at shutdown: every change is stored
// when it is made (the window's size when the window closes).
//
// The command line is read first (see AppCommandLine): `--help` and `--version` print and end
// before the toolkit starts, so they need no display; an unknown option, a missing value or a
// bad one ends the process with 2 and says why. `--service-host URL` (with `--sign-in ACCOUNT`)
// runs against another service with data of its own (see ServiceRun).
int main(int argc, char *argv[])
{
    const AppCommandLine line = AppCommandLine::parse(AppCommandLine::argumentsOf(argc, argv));
    switch (line.action) {
    case AppCommandLine::Action::Help:
    case AppCommandLine::Action::Version:
        std::fprintf(stdout, "%s\n", qUtf8Printable(line.text));
        return 0;
    case AppCommandLine::Action::Error:
        std::fprintf(stderr, "nelvox: %s\nTry 'nelvox --help' for the options.\n",
            qUtf8Printable(line.text));
        return 2;
    case AppCommandLine::Action::Run:
        break;
    }

    QApplication::setApplicationName(QStringLiteral("nelvox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nelvox"));
    QApplication::setApplicationVersion(QStringLiteral(NELVOX_VERSION_NAME));
    QApplication::setDesktopFileName(QStringLiteral("nelvox"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    NelvoxApplication app(argc, argv);
    Q_INIT_RESOURCE(nelvox);

    // The password is read once and taken out of the environment, so nothing this process
    // starts inherits it.
    const QString password = qEnvironmentVariable(ServiceRun::kPasswordVariable);
    qunsetenv(ServiceRun::kPasswordVariable);
    const ServiceRun::Parsed parsed = ServiceRun::parse(line.serviceHost, line.signIn, password);
    if (!parsed.error.isEmpty()) {
        std::fprintf(stderr, "nelvox: %s\n", qUtf8Printable(parsed.error));
        return 2;
    }
    const ServiceRun run = parsed.run.value_or(ServiceRun());
    QString channelName = LocalChannelServer::defaultName();
    if (parsed.run) {
        // Before anything opens a folder: this run's data lives apart from the normal one.
        QApplication::setApplicationName(run.profileName());
        channelName += QLatin1Char('.') + run.profileName();
        run.apply();
        qInfo().noquote() << "Service host of this run:" << run.host;
        qInfo().noquote() << "Data folder of this run:"
                          << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

    const std::optional<MethodCall> call = ChannelCommandLine::callOf(line.shortcut, line.links);
    LocalChannelServer channel(channelName);
    if (channel.start() == LocalChannelServer::Role::Secondary) {
        const auto answer = LocalChannelClient::send(
            channel.name(), ChannelWire::Request { NativeMethodChannel::kName, call });
        if (answer && answer->errorCode == QLatin1String("notReady")) {
            qWarning("Nelvox is still starting and did not take the call; try again.");
            return 1;
        }
        if (answer)
            return 0;
        qWarning("Nelvox is already running but does not answer.");
        return 1;
    }

    // The run-wide synchroniser and home banner work for whoever is signed in to the application.
    AppStartup::installSession(UserSession::app());
    // The start-up benchmark's run: it ends after the home's first frame (see StartupProbe).
    FirstFrameProbe::installIfRequested();
    // The page benchmark's run: it opens the pages its script names and times them (see
    // PageProbe).
    PageProbeRunner::installIfRequested();
    AppShell shell(run);
    QObject::connect(&channel, &LocalChannelServer::activationRequested, &app,
        [&shell] { activate(shell.window()); });
    // Every step of start-up finishes within the event loop; the window then lives until exit.
    whenDone(shell.start(), &app, [&shell](bool shown) {
        if (shown)
            return;
        std::fprintf(stderr, "%s\n", qUtf8Printable(shell.noWindowMessage()));
        std::fflush(stderr);
        // Queued, so that it also ends a loop that has not started yet.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    });
    // The call this start was made with waits on the channel until the home holder answers it.
    if (call)
        NativeMethodChannel::invoke(*call);
    return app.exec();
}
