#include "shell/main_window.h"

#include <QApplication>

// Start-up only. The full start-up order (settings, signed-in user, current book, window
// sizing, root view) is driven from here as the shell grows.
int main(int argc, char *argv[])
{
    QApplication::setApplicationName(QStringLiteral("nelvox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Nelvox"));
    QApplication::setApplicationVersion(QStringLiteral(NELVOX_VERSION_NAME));
    QApplication::setDesktopFileName(QStringLiteral("nelvox"));
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(nelvox);

    MainWindow window;
    window.show();
    return app.exec();
}
