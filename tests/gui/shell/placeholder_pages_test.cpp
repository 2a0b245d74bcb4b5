// The settings stand-in, opened over the home from the side menu at any window width: its back
// arrow closes it, and its many bar entries never lie over the arrow or the title.

#include "base/book/book_manager.h"
#include "base/links/page_registry.h"
#include "base/search/search_page_args.h"
#include "gui/kit/app_bar.h"
#include "gui/shell/placeholder_pages.h"

#include "support/kit_fixture.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PlaceholderPagesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        BookManager::bookManager().init(); // signed out: the local default book
        PageRegistry::instance().add(
            pageName<SearchPageArgs>(), [this](const PageArgs &) { ++searches; });
    }
    void TearDown() override
    {
        PageRegistry::instance().remove(pageName<SearchPageArgs>());
        KitWindowTest::TearDown();
    }

    TempSettings settings;
    int searches = 0;
};

TEST_F(PlaceholderPagesTest, BackClosesTheSettingsPageAtEveryWidth)
{
    for (const int width : { 320, 400, 480, 700, 1100, 1600 }) {
        SCOPED_TRACE(width);
        nav->resize(width, 700);
        auto *page = new HomePlaceholderPage;
        nav->push(page);
        spinFor(10);
        ASSERT_EQ(nav->depth(), 2);
        NXAppBar *bar = page->appBar();
        QWidget *back = bar->leadingButton();
        ASSERT_NE(back, nullptr);
        // Every entry is in the bar, clear of the arrow, or in its "more" menu.
        const QRect backBox(back->mapTo(bar, QPoint(0, 0)), back->size());
        const QList<QWidget *> entries
            = { page->billEntry(), page->searchEntry(), page->refundEntry(), page->calendarEntry(),
                  page->reimburseEntry(), page->categoriesAction(), page->tagsEntry(),
                  page->currencyEntry(), page->accountsEntry(), page->imagesEntry() };
        for (QWidget *entry : entries) {
            if (bar->overflowActions().contains(entry)) {
                EXPECT_FALSE(entry->isVisible());
                continue;
            }
            ASSERT_TRUE(entry->isVisible()) << entry->toolTip().toStdString();
            const QRect box(entry->mapTo(bar, QPoint(0, 0)), entry->size());
            EXPECT_FALSE(box.intersects(backBox)) << entry->toolTip().toStdString();
            EXPECT_LE(box.right(), bar->width());
        }
        // The title stays whole beside them.
        for (QLabel *label : bar->findChildren<QLabel *>()) {
            if (label->isVisibleTo(bar) && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        // A click where the arrow is shown reaches the arrow, whatever else lies there.
        const QPoint centre = back->mapTo(nav, back->rect().center());
        QWidget *under = nav->childAt(centre);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(nav, centre));
        spinFor(10);
        EXPECT_EQ(nav->depth(), 1) << "back closed the page";
        EXPECT_EQ(searches, 0) << "and opened nothing";
        flushDeletes();
    }
}

TEST_F(PlaceholderPagesTest, EntriesThatDoNotFitAreChosenFromTheMoreMenu)
{
    nav->resize(400, 700);
    auto *page = new HomePlaceholderPage;
    nav->push(page);
    spinFor(10);
    NXAppBar *bar = page->appBar();
    ASSERT_FALSE(bar->overflowActions().isEmpty());
    ASSERT_NE(bar->moreButton(), nullptr);
    EXPECT_TRUE(bar->moreButton()->isVisible());
    EXPECT_EQ(bar->moreButton()->toolTip(), QStringLiteral("More"));
    // The search entry sits at the start of the bar, or in the menu; either way it opens Search.
    if (bar->overflowActions().contains(page->searchEntry())) {
        QMenu *menu = bar->openOverflowMenu();
        const QList<QAction *> items = menu->actions();
        ASSERT_EQ(items.size(), bar->overflowActions().size());
        for (QAction *item : items) {
            if (item->text() == page->searchEntry()->toolTip())
                item->trigger();
        }
        menu->close();
    } else {
        qobject_cast<QAbstractButton *>(page->searchEntry())->click();
    }
    EXPECT_EQ(searches, 1);
    // Wide enough again, every entry is back in the bar and the menu button goes.
    nav->resize(1400, 700);
    spinFor(10);
    EXPECT_TRUE(bar->overflowActions().isEmpty());
    EXPECT_FALSE(bar->moreButton()->isVisible());
    EXPECT_TRUE(page->imagesEntry()->isVisible());
}

// The page at a phone's width: the arrow, then the entries that fit, then the "more" button.
TEST_F(PlaceholderPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(400, 640);
    auto *page = new HomePlaceholderPage;
    nav->push(page);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange); // as the main window tells every view
        QCoreApplication::sendEvent(nav, &change);
        spinFor(10);
        EXPECT_TRUE(page->appBar()->moreButton()->isVisible());
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/settings_placeholder_narrow_%1.png").arg(look.suffix())));
    });
}

} // namespace
