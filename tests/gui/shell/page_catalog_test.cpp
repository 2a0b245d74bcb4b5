#include "gui/shell/page_catalog.h"

#include "base/links/page_registry.h"
#include "gui/navigation/navigator.h"

#include "support/kit_fixture.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

const QString kProbeSheetName = QStringLiteral("CatalogProbeSheet");

class PageCatalogTest : public KitWindowTest
{
protected:
    void TearDown() override
    {
        PageRegistry::instance().remove(kProbeSheetName);
        KitWindowTest::TearDown();
    }

    // Registers `kProbeSheetName` as a sheet that shows its "text" argument.
    static void registerProbeSheet(SheetOptions options = {})
    {
        PageCatalog::registerSheet(
            kProbeSheetName,
            [](const PageArgs &args) -> QWidget * {
                return new QLabel(args.value(QStringLiteral("text")).toString());
            },
            options);
    }
};

// A sheet opened by name lies over the page that opened it, as a dialog on the desktop layout and
// a bottom sheet on a narrow window, exactly as when the page shows it itself.
TEST_F(PageCatalogTest, ASheetOpenedByNameShowsAsASheetForTheWindowsWidth)
{
    struct Case
    {
        int width;
        SheetOptions options;
        Navigator::Kind kind;
    };
    const Case cases[] = {
        { 1200, {}, Navigator::Kind::Dialog },
        { 600, {}, Navigator::Kind::BottomSheet },
        { 600, { .showAsDialog = true }, Navigator::Kind::Dialog },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        nav->resize(c.width, 760);
        registerProbeSheet(c.options);
        ASSERT_TRUE(PageCatalog::isSheet(kProbeSheetName));
        ASSERT_TRUE(PageRegistry::instance().open(
            kProbeSheetName, { { QStringLiteral("text"), QStringLiteral("hi") } }));
        ASSERT_EQ(nav->depth(), 2);
        EXPECT_EQ(nav->kindAt(1), c.kind);
        auto *label = qobject_cast<QLabel *>(nav->top());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("hi"));
        nav->pop();
        flushDeletes();
    }
    // Holders that embed it still make it by name.
    std::unique_ptr<QWidget> made(
        PageCatalog::create(kProbeSheetName, { { QStringLiteral("text"), QStringLiteral("x") } }));
    EXPECT_NE(qobject_cast<QLabel *>(made.get()), nullptr);
}

// Registering the name again as a page makes it a page: the last registration decides.
TEST_F(PageCatalogTest, ALaterPageRegistrationOfTheNameIsAPageAgain)
{
    registerProbeSheet();
    PageCatalog::registerPage(
        kProbeSheetName, [](const PageArgs &) -> QWidget * { return new QLabel; });
    EXPECT_FALSE(PageCatalog::isSheet(kProbeSheetName));
    ASSERT_TRUE(PageRegistry::instance().open(kProbeSheetName));
    ASSERT_EQ(nav->depth(), 2);
    EXPECT_EQ(nav->kindAt(1), Navigator::Kind::Page);

    registerProbeSheet();
    PageCatalog::registerOpener(kProbeSheetName, [](const PageArgs &) {});
    EXPECT_FALSE(PageCatalog::isSheet(kProbeSheetName));
}

} // namespace
