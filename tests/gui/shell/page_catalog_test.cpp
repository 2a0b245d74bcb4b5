#include "gui/shell/page_catalog.h"

#include "base/links/page_registry.h"
#include "gui/navigation/navigator.h"

#include "support/kit_fixture.h"
#include "support/recording_handled_errors.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

const QString kProbeSheetName = QStringLiteral("CatalogProbeSheet");

// A page of the probe with one argument, "count" (0 to 9), as the pages' `Args` structs are.
struct CatalogProbeArgs
{
    static constexpr QLatin1StringView kPage { "CatalogProbePage" };
    int count = 0;

    PageArgs toArgs() const { return { { QStringLiteral("count"), count } }; }
    static std::optional<CatalogProbeArgs> fromArgs(const PageArgs &args)
    {
        PageArgsReader reader(QString(kPage), args);
        const int count = reader.intArg(QStringLiteral("count")).value_or(0);
        if (count < 0 || count > 9)
            reader.invalid(QStringLiteral("count"), QStringLiteral("is not a digit"));
        if (!reader.accept())
            return std::nullopt;
        return CatalogProbeArgs { count };
    }
};

// A page of the probe without arguments.
struct CatalogPlainProbeArgs
{
    static constexpr QLatin1StringView kPage { "CatalogPlainProbePage" };
};

class PageCatalogTest : public KitWindowTest
{
protected:
    void TearDown() override
    {
        PageRegistry::instance().remove(kProbeSheetName);
        PageRegistry::instance().remove(pageName<CatalogProbeArgs>());
        PageRegistry::instance().remove(pageName<CatalogPlainProbeArgs>());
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

// A page registered by its `Args` is opened by them under the same name, whether the caller
// names it by its type or a link by its name; arguments the page would not understand open
// nothing, with one report, whichever way it is registered.
TEST_F(PageCatalogTest, ATypedRegistrationIsReachedByItsArgsAndRefusesBadArguments)
{
    enum class Kind { Page, Sheet, Opener };
    struct Opening
    {
        const char *name;
        std::function<bool()> open;
        std::optional<int> count; // none: refused
    };
    const QString name = pageName<CatalogProbeArgs>();
    EXPECT_EQ(name, QStringLiteral("CatalogProbePage"));
    const Opening openings[] = {
        { "typed", [] { return openPage(CatalogProbeArgs { .count = 3 }); }, 3 },
        { "by name, a link's text",
            [&] {
                return PageRegistry::instance().open(name, { { "count", "4" } });
            },
            4 },
        { "unknown key",
            [&] {
                return PageRegistry::instance().open(name, { { "count", 1 }, { "x", 1 } });
            },
            std::nullopt },
        { "mistyped",
            [&] {
                return PageRegistry::instance().open(name, { { "count", "four" } });
            },
            std::nullopt },
        { "out of range",
            [&] {
                return PageRegistry::instance().open(name, { { "count", 12 } });
            },
            std::nullopt },
    };
    for (const Kind kind : { Kind::Page, Kind::Sheet, Kind::Opener }) {
        std::optional<int> received;
        const auto make = [&received](const CatalogProbeArgs &args) -> QWidget * {
            received = args.count;
            return new QLabel;
        };
        switch (kind) {
        case Kind::Page:
            PageCatalog::registerPage<CatalogProbeArgs>(make);
            break;
        case Kind::Sheet:
            PageCatalog::registerSheet<CatalogProbeArgs>(make);
            break;
        case Kind::Opener:
            PageCatalog::registerOpener<CatalogProbeArgs>(
                [&received](const CatalogProbeArgs &args) { received = args.count; });
            break;
        }
        for (const Opening &o : openings) {
            SCOPED_TRACE(o.name);
            SCOPED_TRACE(int(kind));
            received.reset();
            RecordingHandledErrors errors;
            EXPECT_TRUE(o.open()); // the name is registered either way
            EXPECT_EQ(received, o.count);
            EXPECT_EQ(errors.reports().size(), o.count ? 0 : 1);
            EXPECT_EQ(nav->depth(), o.count && kind != Kind::Opener ? 2 : 1);
            while (nav->depth() > 1)
                nav->pop();
            flushDeletes();
        }
    }
    // Holders make it from the typed arguments too.
    PageCatalog::registerPage<CatalogProbeArgs>([](const CatalogProbeArgs &args) -> QWidget * {
        return new QLabel(QString::number(args.count));
    });
    std::unique_ptr<QWidget> made(PageCatalog::create(CatalogProbeArgs { .count = 7 }));
    ASSERT_NE(qobject_cast<QLabel *>(made.get()), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(made.get())->text(), QStringLiteral("7"));

    // A page without arguments takes any and ignores them, as before it had its `Args`.
    int plain = 0;
    PageCatalog::registerOpener<CatalogPlainProbeArgs>(
        [&plain](const CatalogPlainProbeArgs &) { ++plain; });
    EXPECT_TRUE(openPage(CatalogPlainProbeArgs {}));
    EXPECT_TRUE(PageRegistry::instance().open(pageName<CatalogPlainProbeArgs>(), { { "x", 1 } }));
    EXPECT_EQ(plain, 2);
    // A name nobody registered opens nothing.
    PageRegistry::instance().remove(name);
    EXPECT_FALSE(openPage(CatalogProbeArgs {}));
}

} // namespace
