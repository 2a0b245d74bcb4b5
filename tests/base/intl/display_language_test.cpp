// Choosing the display language, loading it into S and switching it while the program runs.

#include "intl_fixture.h"

#include "base/intl/qt_translations.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <vector>

namespace {

using DisplayLanguageTest = IntlTest;

// One row pairs the two inputs, a stored code and the name of a system locale, with the three
// parts of the locale that must come out. Listing the parts separately lets a failure tell a wrong
// script or territory from a wrong language.
struct Choice
{
    const char *stored;
    const char *system;
    QLocale::Language language;
    QLocale::Script script;
    QLocale::Territory territory;
};

TEST(DisplayLanguage, ChoosesStoredThenSupportedSystemThenChinese)
{
    // Rows with a usable stored code expect the same result whatever the system says: "zh" gives
    // Simplified Han and China under both en_US and fr_FR. The row " EN " also requires
    // surrounding blanks and letter case to be ignored.
    const Choice cases[] = {
        // A stored choice wins over the system's language.
        { "en", "zh_CN", QLocale::English, QLocale::LatinScript, QLocale::UnitedStates },
        { "zh", "en_US", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
        { "zh", "fr_FR", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
        { " EN ", "zh_CN", QLocale::English, QLocale::LatinScript, QLocale::UnitedStates },
        // Nothing stored: a supported system locale is used unchanged.
        { "", "en_US", QLocale::English, QLocale::LatinScript, QLocale::UnitedStates },
        { "", "en_GB", QLocale::English, QLocale::LatinScript, QLocale::UnitedKingdom },
        { "", "zh_Hans_CN", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
        { "", "zh_TW", QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan },
        { "", "zh_Hant_HK", QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::HongKong },
        // Nothing stored and a system language without texts: Chinese.
        { "", "fr_FR", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
        { "", "ja_JP", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
        { "", "C", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
        // A stored value naming no supported language counts as not set.
        { "fr", "en_US", QLocale::English, QLocale::LatinScript, QLocale::UnitedStates },
        { "xx", "ja_JP", QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China },
    };
    for (const Choice &c : cases) {
        // The three checks below don't say which row they belong to, so the trace adds both inputs
        // to a failure.
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\", system " + c.system);
        // QLocale fills in what a name leaves out: "zh_TW" carries no script, yet becomes
        // Traditional Han, which the row for it expects to survive the choice.
        const QLocale chosen = DisplayLanguage::choose(
            QString::fromLatin1(c.stored), QLocale(QString::fromLatin1(c.system)));
        EXPECT_EQ(chosen.language(), c.language);
        EXPECT_EQ(chosen.script(), c.script);
        EXPECT_EQ(chosen.territory(), c.territory);
    }
}

TEST(DisplayLanguage, SupportsEnglishThenChineseWhateverScriptOrTerritory)
{
    const QList<QLocale> &supported = DisplayLanguage::supportedLocales();
    // A fatal check, because the next two lines index the list and must not run past its end.
    ASSERT_EQ(supported.size(), 2);
    EXPECT_EQ(DisplayLanguage::codeOf(supported[0]), QStringLiteral("en"));
    EXPECT_EQ(DisplayLanguage::codeOf(supported[1]), QStringLiteral("zh"));

    for (const char *name : { "en", "en_GB", "en_US", "zh", "zh_Hant_TW", "zh_CN" })
        EXPECT_TRUE(DisplayLanguage::isSupported(QLocale(QString::fromLatin1(name)))) << name;
    for (const char *name : { "fr_FR", "ja_JP", "C", "he_IL" })
        EXPECT_FALSE(DisplayLanguage::isSupported(QLocale(QString::fromLatin1(name)))) << name;

    // The code is the bare language: script and territory are dropped, so a code turned back into
    // a locale can't bring Taiwan back.
    EXPECT_EQ(DisplayLanguage::codeOf(QLocale(QStringLiteral("zh_TW"))), QStringLiteral("zh"));
    EXPECT_EQ(DisplayLanguage::fromCode(QStringLiteral("en")).language(), QLocale::English);
    EXPECT_EQ(DisplayLanguage::fromCode(QStringLiteral("zh")).language(), QLocale::Chinese);
}

TEST_F(DisplayLanguageTest, LoadPicksTheCatalogueByLanguageAndSetsTheDefaultLocale)
{
    // The locale to load and the confirm text it must show, which is enough to tell the two
    // catalogues apart.
    struct Load
    {
        const char *locale;
        const char *confirm;
    };
    const Load loads[] = {
        { "zh", "确定" },
        { "zh_CN", "确定" },
        { "zh_Hant_TW", "确定" },
        { "en", "Confirm" },
        { "en_GB", "Confirm" },
        // A language without texts shows the English ones.
        { "fr_FR", "Confirm" },
        { "ja_JP", "Confirm" },
    };
    for (const Load &load : loads) {
        SCOPED_TRACE(load.locale);
        const QLocale locale(QString::fromLatin1(load.locale));
        const S &s = S::load(locale);
        // Comparing addresses shows that load() hands out the same object as current(), not a
        // separate one for each language.
        EXPECT_EQ(&s, &S::current());
        EXPECT_EQ(s.common_confirm(), QString::fromUtf8(load.confirm));
        // The locale is kept as requested even where the texts fall back: after "fr_FR" the texts
        // are English, but S::locale() is still French.
        EXPECT_EQ(S::locale(), locale);
        // Dates and numbers follow the language loaded last.
        EXPECT_EQ(QLocale(), locale);
    }
    // French has no texts here, so a French month name can only come from the default locale:
    // "mai", where the English fallback would give "May".
    S::load(QLocale(QStringLiteral("fr_FR")));
    EXPECT_EQ(QLocale().toString(QDate(2024, 5, 1), QStringLiteral("MMMM")), QStringLiteral("mai"));
}

TEST_F(DisplayLanguageTest, AnSObtainedBeforeASwitchAnswersInTheNewLanguage)
{
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("zh")));
    // A reference and a copy are both taken while Chinese is loaded. Both must change later, so an
    // S can't carry texts of its own; each accessor has to look its text up when called.
    const S &before = S::current();
    const S copy = S::current();
    ASSERT_EQ(before.common_confirm(), QStringLiteral("确定"));

    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
    EXPECT_EQ(before.common_confirm(), QStringLiteral("Confirm"));
    EXPECT_EQ(copy.common_confirm(), QStringLiteral("Confirm"));
    EXPECT_EQ(before.common_money_space(), QStringLiteral(" "));
    EXPECT_EQ(QLocale().language(), QLocale::English);

    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("zh")));
    EXPECT_EQ(before.common_confirm(), QStringLiteral("确定"));
    // The Chinese text is deliberately empty and must not fall back to the English blank. QString
    // compares null and empty as equal, so QString() matches either.
    EXPECT_EQ(copy.common_money_space(), QString());
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
}

TEST_F(DisplayLanguageTest, WatchersOfTheHolderAlreadyReadTheNewTexts)
{
    // Starting from English makes the first set() below a real change, whatever language the test
    // began with. It comes before the connection, so it isn't recorded.
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
    std::vector<QString> seen;
    // The lambda reads the text during the signal itself, so the new language has to be loaded
    // before watchers are called. If it were loaded afterwards, the first entry would be "Cancel"
    // instead of "取消".
    const QMetaObject::Connection connection = QObject::connect(&languageProvider(),
        &StateHolderBase::changed, [&seen] { seen.push_back(S::current().common_cancel()); });

    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("zh")));
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("zh"))); // no change, no call
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
    // The lambda holds a reference to the local `seen`, and TearDown() sets the holder again after
    // this body has ended. A connection left in place could then write to a destroyed vector.
    QObject::disconnect(connection);

    EXPECT_EQ(seen, (std::vector<QString> { QStringLiteral("取消"), QStringLiteral("Cancel") }));
}

TEST_F(DisplayLanguageTest, InitAppliesTheStoredChoice)
{
    // The stored code decides, so the result doesn't depend on the language of the machine running
    // the test. The second call shows that init() can be repeated and replaces the earlier choice.
    DisplayLanguage::init(QStringLiteral("en"));
    EXPECT_EQ(languageProvider().get().language(), QLocale::English);
    EXPECT_EQ(S::current().tranfser(), QStringLiteral("Transfer"));

    DisplayLanguage::init(QStringLiteral("zh"));
    EXPECT_EQ(languageProvider().get().language(), QLocale::Chinese);
    EXPECT_EQ(S::current().tranfser(), QStringLiteral("转账"));
}

TEST_F(DisplayLanguageTest, SwitchingBackReusesTheTextsBuiltBefore)
{
    // All four strings stay alive until the comparisons. That keeps their buffers from being freed
    // and reused, so equal addresses really mean shared data.
    const QString firstChinese = chinese().common_confirm();
    const QString firstEnglish = english().common_confirm();
    const QString secondChinese = chinese().common_confirm();
    const QString secondEnglish = english().common_confirm();
    // The same shared text, not a text built again.
    EXPECT_EQ(firstChinese.constData(), secondChinese.constData());
    EXPECT_EQ(firstEnglish.constData(), secondEnglish.constData());
    EXPECT_NE(firstChinese, firstEnglish);
}

// Qt's own texts: a platform theme button and a text field's context menu entry.
QString qtCancel()
{
    // translate() returns the source text when no translator has an entry, so "Cancel" is the
    // answer both in English and when no translation is installed.
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

QString qtSelectAll()
{
    return QCoreApplication::translate("QLineEdit", "Select All");
}

TEST_F(DisplayLanguageTest, QtsOwnTextsFollowASwitchAtOnce)
{
    // Chinese, English and Chinese again: the file read once is installed again.
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("zh")));
    EXPECT_EQ(qtCancel(), QStringLiteral("取消"));
    EXPECT_EQ(qtSelectAll(), QStringLiteral("全选"));
    EXPECT_TRUE(QtTranslations::app().isInstalled());

    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
    EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(qtSelectAll(), QStringLiteral("Select All"));
    // Qt's source texts are already English, so English needs no translator, and the one for
    // Chinese must be gone.
    EXPECT_FALSE(QtTranslations::app().isInstalled());

    // A traditional Chinese system locale reads the same Simplified Chinese as the app's texts.
    languageProvider().set(
        QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
    EXPECT_EQ(qtCancel(), QStringLiteral("取消"));
}

// A Qt message handler is a plain function pointer and can't capture anything, so the messages are
// collected at namespace scope.
QStringList qtTranslationsLog;

void recordQtTranslationsLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    qtTranslationsLog.append(message);
}

TEST_F(DisplayLanguageTest, WithoutQtsTranslationFileItsTextsStayEnglish)
{
    // Switching to English first takes out the application's own Chinese translator, which would
    // otherwise answer qtCancel() below and hide the result of the local object.
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    qtTranslationsLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordQtTranslationsLog);
    {
        // The inner block ends the object while the recording handler is still installed, so
        // messages from its destruction would count too.
        QtTranslations texts(empty.path());
        texts.follow(QLocale(QLocale::Chinese));
        texts.follow(QLocale(QLocale::English));
        // Chinese is asked for a second time after English, yet only one message is expected in
        // total: the missing file is reported once, not at each switch.
        texts.follow(QLocale(QLocale::Chinese));
        EXPECT_FALSE(texts.isInstalled());
        EXPECT_EQ(qtCancel(), QStringLiteral("Cancel"));
    }
    qInstallMessageHandler(previous);
    // Fatal, because front() on the next line needs an entry. The joined messages show what was
    // logged if the count is wrong.
    ASSERT_EQ(qtTranslationsLog.size(), 1) << qtTranslationsLog.join(u'\n').toStdString();
    EXPECT_TRUE(qtTranslationsLog.front().contains(empty.path()));
}

} // namespace
