// nelvox-local-service: the service's stand-in of the tests as a program on 127.0.0.1 with demo
// data, so that the application can be tried signed in on a machine that reaches no service
// (scripts/run.sh --local-service starts both).
//
//   NELVOX_DEMO_PASSWORD=<password> nelvox-local-service [--port N] [--data-dir DIR]
//       [--account ADDRESS] [--verbose]
//
// The demo user signs in as ADDRESS (demo@nelvox.example) with the password of the environment
// (at least 6 characters; it is never stored, printed or passed on). Data is kept in DIR
// (~/.local/share/nelvox-local-service). Once it answers it prints one line,
// "nelvox-local-service: listening on http://127.0.0.1:<port>/", serves until SIGINT or SIGTERM
// and then ends with 0 (its data is written after every change). It ends with 2 on a usage
// error and with 1 when it cannot start.
#include "local_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto kPasswordVariable = "NELVOX_DEMO_PASSWORD";
constexpr auto kDefaultAccount = "demo@nelvox.example";

int gSignalPipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    // Only an async-signal-safe write here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
}

int usage(const QString &message)
{
    std::fprintf(stderr, "nelvox-local-service: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("nelvox-local-service"));
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Nelvox service's local stand-in with demo data, on 127.0.0.1. The demo user's "
        "password comes from the environment variable NELVOX_DEMO_PASSWORD."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("The port on 127.0.0.1 (0, the default: a free one)."),
        QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption dataOption(QStringLiteral("data-dir"),
        QStringLiteral("The folder of the service's data (default: %1).")
            .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
        QStringLiteral("folder"));
    const QCommandLineOption accountOption(QStringLiteral("account"),
        QStringLiteral("The demo user's account (default: %1).").arg(QLatin1String(kDefaultAccount)),
        QStringLiteral("address"), QLatin1String(kDefaultAccount));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"), QStringLiteral("One line per request on the standard output."));
    parser.addOptions({ portOption, dataOption, accountOption, verboseOption });
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::printf("%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return usage(QStringLiteral("--port takes a number from 0 to 65535"));

    LocalService::Options options;
    options.port = quint16(port);
    options.dataFolder = parser.isSet(dataOption)
        ? parser.value(dataOption)
        : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.account = parser.value(accountOption).trimmed();
    options.verbose = parser.isSet(verboseOption);
    // Read once and taken out of the environment, so nothing this process starts inherits it.
    options.password = qEnvironmentVariable(kPasswordVariable).trimmed();
    qunsetenv(kPasswordVariable);
    if (options.password.size() < 6)
        return usage(QStringLiteral("set %1 to the demo user's password (at least 6 characters)")
                         .arg(QLatin1String(kPasswordVariable)));
    if (options.account.isEmpty())
        return usage(QStringLiteral("--account must not be empty"));

    // SIGINT and SIGTERM end the event loop through a socket pair.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0) {
        std::perror("nelvox-local-service: socketpair");
        return 1;
    }
    QSocketNotifier notifier(gSignalPipe[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&notifier] {
        notifier.setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(gSignalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    int code = 1;
    {
        LocalService service(options);
        if (!service.start()) {
            std::fprintf(stderr, "nelvox-local-service: %s\n", qPrintable(service.errorText()));
        } else {
            std::printf("nelvox-local-service: %s\n", qPrintable(service.dataNote()));
            std::printf("nelvox-local-service: demo user %s\n", qPrintable(options.account));
            std::printf("nelvox-local-service: listening on %s\n",
                qPrintable(service.baseUrl().toString()));
            std::fflush(stdout);
            code = app.exec();
            std::printf("nelvox-local-service: stopped\n");
            std::fflush(stdout);
        }
    }
    ::close(gSignalPipe[0]);
    ::close(gSignalPipe[1]);
    return code;
}
