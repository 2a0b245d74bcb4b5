#include "shell/app_shell.h"

#include <QApplication>

// The process: the view toolkit first, then the start-up steps (see AppStartup), then the event
// loop. Nothing is done at shutdown: every change is stored when it is made.
int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("nelvox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nelvox"));
    QApplication::setApplicationVersion(QStringLiteral(NELVOX_VERSION_NAME));
    QApplication::setDesktopFileName(QStringLiteral("nelvox"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(nelvox);

    AppShell shell;
    // Every step of start-up finishes within the event loop; the window then lives until exit.
    auto startup = shell.start();
    return app.exec();
}
