// The help page: the questions of the built-in file, the search field's keyword, a tap on a
// question with a link, and the screenshots (guide_home_page_* with NELVOX_SCREENSHOTS_DIR set).

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/guide/guide_presenter.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "gui/guide/guide_home_page.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/search_widget_in_list.h"
#include "gui/kit/themed_glyph.h"
#include "gui/theme/app_theme.h"
#include "support/fake_timers.h"
#include "support/recording_url_opener.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GuideHomePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("guide.db")), QString());
        page = std::make_unique<GuideHomePage>(db.get());
        page->resize(420, 900);
        page->show();
        page->start();
    }
    void TearDown() override { page.reset(); }

    TempSettings settings; // a fresh store: the marker is absent, so the file is copied
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeTimers timers;
    std::unique_ptr<GuideHomePage> page;
};

TEST_F(GuideHomePageTest, ListsSearchesAndOpensQuestions)
{
    const int all = int(page->presenter()->questions.get().size());
    ASSERT_GE(all, 5);
    EXPECT_EQ(page->cards().size(), all);
    EXPECT_EQ(KV::getSysString(GuidePresenter::kMarkerKey), GuidePresenter::kMarker);

    // "csv" is a keyword of two questions and in no title.
    QTest::keyClicks(page->search()->field(), QStringLiteral("csv"));
    EXPECT_EQ(page->cards().size(), all) << "the keyword waits 200 ms";
    timers.advance(200);
    ASSERT_EQ(page->cards().size(), 2);
    QStringList titles;
    for (const CommonQuestion &q : page->presenter()->questions.get())
        titles << q.title;
    EXPECT_EQ(titles,
        QStringList({ QStringLiteral("How do I import bills from another application?"),
            QStringLiteral("How do I export my bills?") }));

    // A tap opens the question's link, in the browser for a web address; without one nothing.
    RecordingUrlOpener opener;
    CommonQuestion linked;
    linked.title = QStringLiteral("Linked");
    linked.url = QStringLiteral("https://docs.nelvox.example/q");
    linked.steps = QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    CommonQuestion plain;
    plain.title = QStringLiteral("Plain");
    page->presenter()->questions.set({ linked, plain });
    ASSERT_EQ(page->cards().size(), 2);
    const auto dotsOf = [this](int card) {
        return page->cards()[card]->findChildren<ThemedGlyph *>(QStringLiteral("stepDot"));
    };
    EXPECT_EQ(dotsOf(0).size(), 3);
    EXPECT_TRUE(dotsOf(1).isEmpty());
    // The dots take the text colour of the theme in force (at their size no pixel is covered
    // whole: the colour they paint in).
    for (const bool dark : { true, false }) {
        AppTheme::instance().apply(AppTheme::build(dark));
        ASSERT_EQ(page->cards().size(), 2);
        for (ThemedGlyph *dot : dotsOf(0))
            EXPECT_EQ(dot->color(), AppTheme::current().bodyMedium.color) << dark;
    }
    QTest::mouseClick(page->cards()[1], Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(opener.opened().isEmpty());
    QTest::mouseClick(page->cards()[0], Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened()[0].host(), QStringLiteral("docs.nelvox.example"));
}

TEST_F(GuideHomePageTest, AKeywordWithoutQuestionsSaysSoInsteadOfAnEmptyPage)
{
    EmptyListHintWidget *empty = page->emptyHint();
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->isVisibleTo(page.get()));
    QTest::keyClicks(page->search()->field(), QStringLiteral("zzqq"));
    timers.advance(200);
    ASSERT_TRUE(page->cards().isEmpty());
    EXPECT_TRUE(empty->isVisibleTo(page.get()));
    ASSERT_NE(empty->hintLabel(), nullptr);
    EXPECT_EQ(empty->hintLabel()->text(), S::current().common_no_data());
    QTest::keyClick(page->search()->field(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page->search()->field(), Qt::Key_Backspace);
    timers.advance(200);
    EXPECT_FALSE(page->cards().isEmpty());
    EXPECT_FALSE(empty->isVisibleTo(page.get()));
}

TEST_F(GuideHomePageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page.get(), &change);
        // The cards are built anew for the theme; their layouts and the list's height settle
        // over a few turns of the event loop.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage image = renderWidget(page.get());
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            page.get(), shots + QStringLiteral("/guide_home_page_%1.png").arg(look.suffix())));
    });
}

} // namespace
