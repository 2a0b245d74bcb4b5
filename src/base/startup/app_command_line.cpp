/*
 * Turns the process's arguments into an AppCommandLine value that tells the caller to run, to
 * print a text or to report an error; nothing is printed or ended here. argumentsOf decodes argv,
 * and parse feeds that list to a QCommandLineParser built anew for each call. The checks run in a
 * fixed order (syntax, repeated options, help, version, links), and the first one that applies
 * decides the action. The option values are copied into the result only once all of them have
 * passed.
 */
#include "base/startup/app_command_line.h"

#include "base/native_channel/desktop_shortcuts.h"
#include "base/native_channel/local_channel_server.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QUrl>

#include <algorithm>

namespace {

const QString kProgram = QStringLiteral("nelvox");

// The toolkit's own options that take a value; QApplication reads them from the same arguments.
const QStringList kToolkitValueOptions { QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("display"), QStringLiteral("style"),
    QStringLiteral("stylesheet"), QStringLiteral("session") };
// The toolkit's own switches.
const QStringList kToolkitFlags { QStringLiteral("reverse"), QStringLiteral("widgetcount") };

// Takes the option by value so that a temporary can be passed and handed back. The parser still
// accepts a hidden option; only helpText leaves it out.
QCommandLineOption hidden(QCommandLineOption option)
{
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The identifiers "--shortcut" takes, one a line with what each does, their descriptions in a
// column as the options' are.
QString shortcutList()
{
    const QList<DesktopShortcuts::Entry> entries = DesktopShortcuts::all();
    // The longest identifier sets the column: with identifiers of 4 and 9 characters both are
    // padded to 11, so the descriptions start below each other.
    qsizetype width = 0;
    for (const DesktopShortcuts::Entry &entry : entries)
        width = std::max(width, entry.identifier.size());
    QString text = QStringLiteral("\n\nDesktop actions (--shortcut <identifier>):");
    for (const DesktopShortcuts::Entry &entry : entries)
        text += QStringLiteral("\n  ") + entry.identifier.leftJustified(width + 2)
            + entry.description;
    return text;
}

} // namespace

QStringList AppCommandLine::argumentsOf(int argc, const char *const *argv)
{
    // The program's name at index 0 is kept, because QCommandLineParser::parse takes the first
    // entry as the name and does not read it as an argument.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

AppCommandLine AppCommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Nelvox, personal bookkeeping."));
    // "-platform offscreen" as the toolkit spells its options; "-h" and "-v" stay what they are.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Print these options and end."));
    const QCommandLineOption version(QStringList { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Print the version and end."));
    const QCommandLineOption serviceHost(QStringLiteral("service-host"),
        QStringLiteral("Use the service at <url> for this run, with data kept apart from the "
                       "normal run: an https URL, or http on a loopback address "
                       "(http://127.0.0.1:<port>/)."),
        QStringLiteral("url"));
    const QCommandLineOption signIn(QStringLiteral("sign-in"),
        QStringLiteral("Sign <account> in at start, with the password in the environment "
                       "variable NELVOX_SIGN_IN_PASSWORD. Only with --service-host."),
        QStringLiteral("account"));
    const QCommandLineOption shortcut(QStringLiteral("shortcut"),
        QStringLiteral("Run the desktop action <identifier> (listed below), in the running "
                       "window when there is one."),
        QStringLiteral("identifier"));
    for (const QCommandLineOption &option : { help, version, serviceHost, signIn, shortcut })
        parser.addOption(option);
    // These are declared with a value name so that the parser consumes the word after them.
    // Without it, "offscreen" in "-platform offscreen" would be left as a positional argument and
    // refused below as no link.
    for (const QString &name : kToolkitValueOptions)
        parser.addOption(hidden(QCommandLineOption(name, QString(), QStringLiteral("value"))));
    for (const QString &name : kToolkitFlags)
        parser.addOption(hidden(QCommandLineOption(name, QString())));
    parser.addPositionalArgument(QStringLiteral("link"),
        QStringLiteral("A %1:// link, as the desktop hands it over.")
            .arg(ChannelCommandLine::kScheme),
        QStringLiteral("[link]"));

    AppCommandLine line;
    // Fills in `line` and returns a copy of it, so `return fail(...)` ends the parse with the
    // message in place.
    const auto fail = [&line](const QString &message) {
        line.action = Action::Error;
        line.text = message;
        return line;
    };
    // parse only returns false and keeps its message in errorText, where process would print the
    // message and end the program itself.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // The parser accepts a repeated option and value() would quietly give the last one, so
    // repetition is counted here. The toolkit's options are not counted.
    for (const QCommandLineOption *option : { &serviceHost, &signIn, &shortcut }) {
        if (parser.values(*option).size() > 1)
            return fail(
                QStringLiteral("--%1 may be given once.").arg(option->names().constFirst()));
    }
    if (parser.isSet(help)) {
        // The usage line names the program as it is called from a shell, not by its path.
        QString text = parser.helpText().trimmed();
        // The first line of helpText is the usage line and is replaced. mid starts at the newline
        // itself, so the rest follows on its own line; without a newline only the new usage line
        // stays.
        const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
        text = QStringLiteral("Usage: %1 [options] [link]").arg(kProgram)
            + (firstLineEnd < 0 ? QString() : text.mid(firstLineEnd)) + shortcutList();
        line.action = Action::Help;
        line.text = text;
        return line;
    }
    if (parser.isSet(version)) {
        line.action = Action::Version;
        line.text = kProgram + QLatin1Char(' ') + QStringLiteral(NELVOX_VERSION_NAME);
        return line;
    }
    // Checked after help and version, so a wrong argument does not keep those from being answered.
    // StrictMode refuses a malformed link instead of repairing it, and the link is kept exactly as
    // it was given.
    for (const QString &argument : parser.positionalArguments()) {
        const QUrl url(argument, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != ChannelCommandLine::kScheme)
            return fail(QStringLiteral("'%1' is neither an option nor a %2:// link.")
                            .arg(argument, ChannelCommandLine::kScheme));
        line.links.append(argument);
    }
    // isSet tells an absent option, which stays nullopt, from one given with an empty value such
    // as "--sign-in=", which is passed on as an empty string.
    if (parser.isSet(serviceHost))
        line.serviceHost = parser.value(serviceHost);
    if (parser.isSet(signIn))
        line.signIn = parser.value(signIn);
    if (parser.isSet(shortcut))
        line.shortcut = parser.value(shortcut);
    return line;
}
