/*
 * Checks how AppCommandLine::parse turns a list of arguments into an action and its data. Each
 * test builds its arguments with line(), parses them and looks first at the action. For Run the
 * data are the optional option values and the links; for Help, Version and Error it is the text to
 * show. Parsing returns a plain result, so the tests can cover refused input and help without
 * starting the program.
 */
#include "base/startup/app_command_line.h"
#include "support/display_language_scope.h"

#include <gtest/gtest.h>

namespace {

// Puts a program path in front, as a real argument list has one, so the parser must not take the
// first entry for a link. The help test also relies on this path when it checks that the text does
// not show it.
QStringList line(std::initializer_list<const char *> list)
{
    QStringList out { QStringLiteral("/usr/bin/nelvox") };
    for (const char *a : list)
        out.append(QString::fromUtf8(a));
    return out;
}

using Action = AppCommandLine::Action;

} // namespace

TEST(AppCommandLine, ReadsTheOptionsOfAStartInBothFormsBesideTheToolkitsOwn)
{
    const struct
    {
        const char *what;
        QStringList arguments;
        // No value means the option was not given, which is not the same as an empty one:
        // "--service-host=" must yield a present, empty string.
        std::optional<QString> host;
        std::optional<QString> account;
        std::optional<QString> shortcut;
        QStringList links;
    } cases[] = {
        { "nothing", line({}), {}, {}, {}, {} },
        { "as scripts/run.sh starts it",
            line(
                { "--service-host", "http://127.0.0.1:4711/", "--sign-in", "demo@nelvox.example" }),
            "http://127.0.0.1:4711/", "demo@nelvox.example", {}, {} },
        { "the = form",
            line({ "--service-host=https://a.example/", "--sign-in=me", "--shortcut=x.statics" }),
            "https://a.example/", "me", "x.statics", {} },
        { "an empty value is a value", line({ "--service-host=" }), "", {}, {}, {} },
        { "a desktop action", line({ "--shortcut", "com.tovarin.nelvox.desktop.add_spend" }), {},
            {}, "com.tovarin.nelvox.desktop.add_spend", {} },
        { "the desktop's link", line({ "nelvox://wechat-auth?code=1&state=2" }), {}, {}, {},
            { "nelvox://wechat-auth?code=1&state=2" } },
        { "the toolkit's options pass",
            line({ "-platform", "offscreen", "-style", "Fusion", "-reverse", "--shortcut", "x",
                "nelvox://open" }),
            {}, {}, "x", { "nelvox://open" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AppCommandLine parsed = AppCommandLine::parse(c.arguments);
        // Prints the parser's text on a mismatch, since for a refused line that text holds the
        // reason.
        EXPECT_EQ(parsed.action, Action::Run) << parsed.text.toStdString();
        EXPECT_EQ(parsed.serviceHost, c.host);
        EXPECT_EQ(parsed.signIn, c.account);
        EXPECT_EQ(parsed.shortcut, c.shortcut);
        EXPECT_EQ(parsed.links, c.links);
    }
}

TEST(AppCommandLine, HelpListsTheOptionsAndVersionNamesTheVersion)
{
    for (const char *asked : { "--help", "-h" }) {
        SCOPED_TRACE(asked);
        // The valid option after the question shows that help wins over an ordinary start.
        const AppCommandLine help = AppCommandLine::parse(line({ asked, "--shortcut", "x" }));
        ASSERT_EQ(help.action, Action::Help);
        // Called by its name, not by the path it was started from.
        EXPECT_TRUE(help.text.startsWith(QStringLiteral("Usage: nelvox [options] [link]\n")))
            << help.text.toStdString();
        for (const char *shown :
            { "-h, --help", "-v, --version", "--service-host <url>", "--sign-in <account>",
                "NELVOX_SIGN_IN_PASSWORD", "--shortcut <identifier>", "link" })
            EXPECT_TRUE(help.text.contains(QString::fromUtf8(shown))) << shown;
        // The toolkit's options are accepted but are not this program's to explain.
        EXPECT_FALSE(help.text.contains(QStringLiteral("platform")));
        EXPECT_FALSE(help.text.contains(QStringLiteral("/usr/bin")));
    }
    for (const char *asked : { "--version", "-v" }) {
        SCOPED_TRACE(asked);
        const AppCommandLine version = AppCommandLine::parse(line({ asked }));
        ASSERT_EQ(version.action, Action::Version);
        // The two literals are joined at compile time, so NELVOX_VERSION_NAME must expand to a
        // string literal.
        EXPECT_EQ(version.text, QStringLiteral("nelvox " NELVOX_VERSION_NAME));
    }
}

TEST(AppCommandLine, NamesWhatItCannotRead)
{
    // The messages below are compared in English. The scope needs a name to last for the whole
    // test; an unnamed one would end at the semicolon.
    const DisplayLanguageScope english(QLocale(QLocale::English));
    // The missing values differ from the accepted "--service-host=" above: without the equals
    // sign, something has to follow the option. An option counts as repeated even when its two
    // uses are written in different forms, as with --shortcut, and no later value silently
    // replaces the first.
    const struct
    {
        QStringList arguments;
        const char *error; // part of the message
    } cases[] = {
        { line({ "--bogus" }), "Unknown option 'bogus'" },
        { line({ "--servicehost", "http://127.0.0.1:1/" }), "Unknown option 'servicehost'" },
        // An error wins over a help asked for on the same line.
        { line({ "--help", "-x" }), "Unknown option 'x'" },
        { line({ "--service-host" }), "Missing value after '--service-host'" },
        { line({ "--sign-in" }), "Missing value after '--sign-in'" },
        { line({ "--shortcut" }), "Missing value after '--shortcut'" },
        { line({ "--shortcut", "a", "--shortcut=b" }), "--shortcut may be given once" },
        { line({ "--service-host", "https://a.example/", "--service-host", "https://b.example/" }),
            "--service-host may be given once" },
        { line({ "report.csv" }), "'report.csv' is neither an option nor a nelvox:// link" },
        { line({ "https://wechat-auth?code=1" }), "'https://wechat-auth?code=1' is neither" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const AppCommandLine parsed = AppCommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.action, Action::Error);
        EXPECT_TRUE(parsed.text.contains(QString::fromUtf8(c.error))) << parsed.text.toStdString();
        // The message has to stay on one line, unlike the help text, which has a line break after
        // its usage line.
        EXPECT_FALSE(parsed.text.contains(u'\n'));
    }
}
