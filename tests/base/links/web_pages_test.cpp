/*
 * Checks what reaches the URL opener when a web link or the feedback page is opened, and what the
 * feedback page is told about the user. A `RecordingUrlOpener` in scope collects the opened
 * addresses in order, so a refused link shows as a missing entry. Feedback parameters are first
 * tested as a list, then as escaped fields of a local HTML form, and last through `openFeedback`,
 * which chooses between that form and the bare address by scheme and host.
 */
#include "base/links/goto_handler.h"
#include "base/links/web_pages.h"
#include "support/recording_url_opener.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the parameters, so comparing the result checks order as well as presence.
QStringList keys(const web_pages::Params &params)
{
    QStringList out;
    for (const auto &p : params)
        out << p.first;
    return out;
}

} // namespace

TEST(WebPages, WebViewAddsTheClientQueryAndOpensOnlyWebAddresses)
{
    RecordingUrlOpener opener;
    EXPECT_TRUE(web_pages::openWebView({ .url = QStringLiteral("https://a.example/p?x=1") }));
    EXPECT_TRUE(web_pages::openWebView({ .url = QStringLiteral("https://a.example/p") }));
    EXPECT_FALSE(web_pages::openWebView({ .url = QStringLiteral("file:///etc/passwd") }));
    // Two entries for three calls: the `file:` link was refused and never reached the opener. The
    // indexes below rely on this count.
    ASSERT_EQ(opener.opened().size(), 2);
    EXPECT_EQ(opener.opened()[0].toString(),
        QStringLiteral("https://a.example/p?x=1&nxclient=nelvox&nxvc=1326&os=7"));
    // The added part starts with `&` in both cases, so an address without a query gets `?&`, where
    // one ending in `?x=1` just goes on with `&`.
    EXPECT_EQ(opener.opened()[1].toString(),
        QStringLiteral("https://a.example/p?&nxclient=nelvox&nxvc=1326&os=7"));
}

TEST(WebPages, FeedbackParametersSignedInAndOut)
{
    // The id holds two `u`s to show that a single one is replaced: `xu9u` becomes `xtc9u`.
    User user;
    user.id = QStringLiteral("xu9u");
    user.name = QStringLiteral("Ann");
    user.avatar = QStringLiteral("https://img.example/a.png");
    // The locale is given so that `lang=en;country=US` does not depend on the machine; the time
    // zone does, so its value is left out of the check below.
    const web_pages::Params in
        = web_pages::feedbackParams(user, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(keys(in),
        QStringList(
            { "nickname", "avatar", "openid", "clientInfo", "clientVersion", "os", "customInfo" }));
    EXPECT_EQ(in[2].second, QStringLiteral("xtc9u")) << "only the first u";
    EXPECT_EQ(in[4].second, QStringLiteral("4.1.9-1326"));
    EXPECT_TRUE(in[5].second.isEmpty());
    EXPECT_TRUE(in[6].second.startsWith(QStringLiteral("package_")));
    EXPECT_TRUE(in[6].second.contains(QStringLiteral(";lang=en;country=US;timezoneoffset=")))
        << in[6].second.toStdString();

    User noU = user;
    noU.id = QStringLiteral("abc");
    EXPECT_EQ(web_pages::feedbackParams(noU)[2].second, QStringLiteral("abc"));
    // Signed out, the three user keys are absent altogether, not sent with empty values.
    EXPECT_EQ(keys(web_pages::feedbackParams(std::nullopt)),
        QStringList({ "clientInfo", "clientVersion", "os", "customInfo" }));
}

TEST(WebPages, TheHandOffPageEscapesEveryText)
{
    const QString html
        = web_pages::feedbackHandoffHtml(QStringLiteral("https://f.example/a?b=1&c=\"2\""),
            { { QStringLiteral("nickname"), QStringLiteral("<script>alert(1)</script>\" x=\"&") },
                { QStringLiteral("avatar"), QStringLiteral("中文") } });
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
    // An unescaped quote in the address would end the `action` attribute early; the `&` of its
    // query must be escaped too.
    EXPECT_TRUE(
        html.contains(QStringLiteral("action=\"https://f.example/a?b=1&amp;c=&quot;2&quot;\"")));
    EXPECT_TRUE(html.contains(
        QStringLiteral("value=\"&lt;script&gt;alert(1)&lt;/script&gt;&quot; x=&quot;&amp;\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("value=\"中文\"")));
    // The two charsets do different jobs: this one sets how the form is encoded when sent, the
    // `meta` one how the browser reads the file. The Chinese text above, written unescaped, needs
    // both.
    EXPECT_TRUE(html.contains(QStringLiteral("accept-charset=\"UTF-8\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));

    QTemporaryDir dir;
    const QString path = web_pages::writeFeedbackHandoff(QStringLiteral("https://f.example"),
        { { QStringLiteral("os"), QString() } }, dir.filePath(QStringLiteral("private")));
    // With an empty path the permission bits would read as 0 and the next check would pass without
    // a file.
    ASSERT_FALSE(path.isEmpty());
    // The file must be closed to group and others, so mode 0640 would fail. For the directory only
    // the bits of others are checked, so 0750 would pass.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("private"))).permissions()
            & (QFile::ReadOther | QFile::ExeOther),
        0);
}

TEST(WebPages, FeedbackGoesThroughTheHandOffOnlyOverHttps)
{
    RecordingUrlOpener opener;
    EXPECT_TRUE(web_pages::openFeedback(
        { .url = QStringLiteral("https://feedback.nelvox.example/t") }, std::nullopt));
    EXPECT_TRUE(web_pages::openFeedback(
        { .url = QStringLiteral("http://feedback.nelvox.example/t") }, std::nullopt));
    EXPECT_FALSE(web_pages::openFeedback(
        { .url = QStringLiteral("ftp://feedback.nelvox.example/t") }, std::nullopt));
    // The `ftp` address leaves no entry, so index 0 is the `https` call and index 1 the `http`
    // one.
    ASSERT_EQ(opener.opened().size(), 2);
    ASSERT_TRUE(opener.opened()[0].isLocalFile());
    QFile page(opener.opened()[0].toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("action=\"https://feedback.nelvox.example/t\"")));
    // Client details are posted even when nobody is signed in.
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"clientInfo\"")));
    EXPECT_EQ(opener.opened()[1].toString(), QStringLiteral("http://feedback.nelvox.example/t"))
        << "no parameters in clear and no client query";
}

TEST(WebPages, TheUserGoesOnlyToTheServicesOwnPages)
{
    User user;
    user.id = QStringLiteral("u42");
    user.name = QStringLiteral("Ann");
    user.avatar = QStringLiteral("https://avatar.nelvox.example/a.png");
    // Reads back the form behind an opened address; a file that cannot be read gives an empty
    // text, which fails the checks on its fields.
    const auto postedTo = [](const QUrl &opened) {
        QFile page(opened.toLocalFile());
        return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    };

    RecordingUrlOpener opener;
    ASSERT_TRUE(web_pages::openFeedback(
        { .url = QStringLiteral("https://help.nelvoxapp.example/txc") }, user));
    ASSERT_EQ(opener.opened().size(), 1);
    ASSERT_TRUE(opener.opened()[0].isLocalFile());
    const QString own = postedTo(opener.opened()[0]);
    EXPECT_TRUE(own.contains(QStringLiteral("name=\"nickname\" value=\"Ann\"")));
    // The id `u42` arrives as `tc42`, so the replacement is also made on the way through
    // `openFeedback`.
    EXPECT_TRUE(own.contains(QStringLiteral("name=\"openid\" value=\"tc42\"")));

    // A link of a notice, banner or question may name any host: it opens as it is.
    const char *others[] = { "https://f.example/t?x=1", "https://nelvox.example.f.example/t",
        "https://evilnelvox.example/t" };
    // The second host only begins like the service's own and the third only ends with the same
    // letters, without a dot before them, so a plain prefix or suffix comparison would wrongly
    // send the user's data there.
    for (const char *address : others) {
        SCOPED_TRACE(address);
        const qsizetype before = opener.opened().size();
        ASSERT_TRUE(web_pages::openFeedback({ .url = QString::fromLatin1(address) }, user));
        // The opener is shared by all passes; one more entry proves that `last()` belongs to this
        // address.
        ASSERT_EQ(opener.opened().size(), before + 1);
        // Equal to the input, so there is neither a form nor an added client query, even though
        // the scheme is `https` and a user is given.
        EXPECT_EQ(opener.opened().last().toString(), QString::fromLatin1(address));
    }
}
