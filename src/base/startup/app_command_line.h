#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line, read with QCommandLineParser before the window's toolkit starts,
// so that help and version need no display:
//
//   nelvox [options] [link]
//   -h, --help                print the options and end
//   -v, --version             print "nelvox <version>" and end
//   --service-host <url>      run against another service (see ServiceRun)
//   --sign-in <account>       sign this account in at start (see ServiceRun)
//   --shortcut <identifier>   run a desktop action (see ChannelCommandLine); the help lists
//                             the identifiers (DesktopShortcuts)
//   link                      a "nelvox://" link handed over by the desktop (ChannelCommandLine)
//
// Both "--option value" and "--option=value" are read. The toolkit's own options
// (-platform NAME, -style NAME, -reverse, ...) are accepted unlisted and left to QApplication,
// which takes them from the same arguments. Anything else ends the start with an error that
// names it: an unknown option, an option without its value, an option given twice, an argument
// that is no "nelvox://" link.
struct AppCommandLine
{
    enum class Action {
        Run, // start (or hand the call to the running instance)
        Help, // print `text` on the standard output, end with 0
        Version, // print `text` on the standard output, end with 0
        Error, // print `text` on the standard error output, end with 2
    };

    Action action = Action::Run;
    // The help text, the version line or the error message (each ending without a newline).
    QString text;
    std::optional<QString> serviceHost;
    std::optional<QString> signIn;
    std::optional<QString> shortcut;
    QStringList links;

    // Reads `arguments`, the first one the program's name (argv as texts).
    static AppCommandLine parse(const QStringList &arguments);
    // The arguments of a process as texts, in the local 8-bit encoding of the system.
    static QStringList argumentsOf(int argc, const char *const *argv);
};
