// Renders the category views offscreen in both themes and both languages, with the fonts the
// program sets at start-up: the grid cells and lone icons, the management and sort rows, the
// picker dialog with its book switch, and the sort page with a changed order; the management
// page on both tabs, the editor with its icon library and the deletion check page, and a tab
// without categories (none yet, then a refused refresh). With
// NELVOX_SCREENSHOTS_DIR set the images are written there (docs/screenshots, category_*.png).

#include "base/category/cate_manage_single_presenter.h"
#include "base/category/cate_sort_presenter.h"
#include "base/category/category_delete_check_presenter.h"
#include "base/database/book_dao.h"
#include "base/database/category_icon_dao.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "gui/category/cate_manage_single_page.h"
#include "gui/category/cate_sort_page.h"
#include "gui/category/category_delete_check_page.h"
#include "gui/category/category_icon_grid.h"
#include "gui/category/category_icon_view.h"
#include "gui/category/category_item_cell.h"
#include "gui/category/category_manage_page.h"
#include "gui/category/category_manage_row.h"
#include "gui/category/category_sort_list_view.h"
#include "gui/category/category_submit_page.h"
#include "gui/category/choose_category_sheet_widget.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/segmented_page_view.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/icons.h"

#include "category_gui_fixture.h"
#include "support/widget_screenshot.h"

#include <QBuffer>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The pictures of the categories, as the service hands them out: one colour on a transparent
// ground (the views tint them).
const QStringList kGlyphs { "restaurant", "lunch_dining", "icecream", "directions_bus",
    "shopping_cart", "home", "local_hospital", "school", "flight", "card_giftcard" };

// Draws one glyph with the program's own icon painter onto a transparent 96 by 96 image and
// returns it PNG-encoded, so the test service can serve it like a real picture file.
QByteArray glyphPng(const QString &glyph)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is encoded; a painter still active on
        // the image could leave drawing unfinished.
        QPainter p(&image);
        Icons::paint(&p, QRectF(0, 0, 96, 96), glyph, QColor(0x33, 0x33, 0x33));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The sample texts in one language. Entry i of the list belongs to entry i of kGlyphs and of
// urls_, so all three need the same length and order.
struct Names
{
    QStringList list;
    QString book;
};

Names namesFor(bool chinese)
{
    if (chinese) {
        return { { "餐饮", "午餐", "零食", "交通", "购物", "居家", "医疗", "教育", "旅行", "礼物" },
            QStringLiteral("家庭账本") };
    }
    return { { "Food", "Lunch", "Snacks", "Transport", "Shopping", "Home", "Medical", "Education",
                 "Travel", "Gifts" },
        QStringLiteral("Family") };
}

// Returns a page without a parent; the caller hands it on to the navigator. The filled background
// makes it paint its own ground, which the lightness checks of the screenshots depend on.
QWidget *page()
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    return widget;
}

// The text style is read from the current theme once, when the label is made, so captions have to
// be created after the theme has been switched.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    styleText(label, AppTheme::current().bodySmall);
    return label;
}

} // namespace

// Fixture that serves the glyph pictures from the test service, warms the image cache with them
// and builds the sample data. A test sets names_ first, then calls storeSample() or the page
// builders, since all of these read names_.
class CategoryScreenshots : public CategoryWindowTest
{
protected:
    void SetUp() override
    {
        CategoryWindowTest::SetUp();
        // The fetch policy is shared by the whole process, so the old one is kept here for
        // TearDown to put back.
        previousPolicy_ = NetworkImageFetcher::policy();
        ImageFetchPolicy policy;
        policy.schemes = { QStringLiteral("https"), QStringLiteral("http") };
        NetworkImageFetcher::setPolicy(policy);
        // Starts from an empty cache, so the wait below is met by pictures fetched in this run and
        // not by leftovers.
        NetworkImageCache::instance().clear();
        // Appends in the order of kGlyphs, which is what lets sample(i) find its picture as
        // urls_[i].
        for (const QString &glyph : kGlyphs) {
            api.service.serveFile(QStringLiteral("icons/") + glyph + QStringLiteral(".png"),
                glyphPng(glyph), "image/png");
            urls_ << api.service.url(QStringLiteral("icons/") + glyph + QStringLiteral(".png"))
                         .toString();
        }
        // The first pass asks for every picture, which starts the loading; the second polls until
        // none comes back null. Asking for all of them before waiting lets them load side by side,
        // and the views then find their pictures ready when they are rendered.
        for (const QString &url : std::as_const(urls_))
            NetworkImageCache::instance().image(url, QSize(41, 41));
        ASSERT_TRUE(spinUntil([this] {
            for (const QString &url : std::as_const(urls_)) {
                if (NetworkImageCache::instance().image(url, QSize(41, 41)).isNull())
                    return false;
            }
            return true;
        }));
        api.signIn(QStringLiteral("u1"));
        // The book starts without a name, because the name depends on the language; storeSample()
        // fills it in for each look.
        Book family(7, QStringLiteral("u1"), QString());
        BookDao(dbp()).saveAll(QList<Book> { family });
    }
    void TearDown() override
    {
        // Policy, image cache, language and theme outlive the fixture, so each is reset here
        // before the base class tears down its own part.
        NetworkImageFetcher::setPolicy(previousPolicy_);
        NetworkImageCache::instance().clear();
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        CategoryWindowTest::TearDown();
    }

    // Category `i` of the sample: its name in the language and its picture (the sixth has none,
    // so it shows its first letter).
    Category sample(int i, qint64 book = 7, qint64 parent = -1, qint64 sort = 0) const
    {
        // Ids are 100 + i, so children name their parent by that sum: parent 100 is sample(0), the
        // food category, and 105 is sample(5), the home category. For example, sample(9, 7, 105)
        // has id 109 and sits under home in book 7.
        Category c = cat(100 + i, "", 0, book, parent, "u1", sort);
        c.name = names_.list.at(i);
        // Index 6, counted from zero, gets an empty icon; the other indexes take the picture with
        // the same index.
        c.icon = i == 6 ? QString() : urls_.at(i);
        return c;
    }

    QWidget *cellsPage() const
    {
        QWidget *widget = page();
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(24, 20, 24, 20);
        layout->setSpacing(10);
        const auto tap = [](const Category &, int) {};
        Category food = sample(0);
        food.subList = QList<Category> { sample(1, 7, 100), sample(2, 7, 100) };
        // Index 6 has no picture already; with the name cleared as well, this cell has neither
        // picture nor letter to draw from.
        Category nameless = sample(6);
        nameless.name.clear();
        auto *grid = new QGridLayout;
        grid->setSpacing(6);
        // One cell for each state worth seeing: selected and not, with subcategories, with one of
        // them chosen, with its own colour, without a picture, without a name, and the cell for
        // adding a subcategory.
        const QList<CategoryItemCell *> cells {
            CategoryItemCell::forSelect(0, food, true, tap),
            CategoryItemCell::forSelect(1, food, false, tap, {}, { .subCate = sample(1, 7, 100) }),
            CategoryItemCell::forSelect(2, sample(3), false, tap),
            CategoryItemCell::forSelect(3, sample(4), true, tap, QColor(0xFF, 0x8A, 0x00)),
            CategoryItemCell::forSelect(4, sample(5), false, tap),
            CategoryItemCell::forSelect(5, sample(6), false, tap),
            CategoryItemCell::forSelect(6, nameless, false, tap),
            new CategoryItemCell(
                { .glyph = Icons::kAddCircle, .text = S::current().category_option_add_sub() }),
        };
        // Four cells to a row: cell 5 lands in row 5 / 4 = 1, column 5 % 4 = 1, so the eight cells
        // fill two rows.
        for (int i = 0; i < cells.size(); ++i)
            grid->addWidget(cells[i], i / 4, i % 4);
        layout->addLayout(grid);
        // Names the icon sizes of the row below. The second icon there passes no size and so shows
        // the default of the view.
        layout->addWidget(caption(QStringLiteral("24 · 34 · 44")));
        auto *icons = new QHBoxLayout;
        icons->setSpacing(16);
        icons->addWidget(new CategoryIconView(sample(7).name, sample(7).icon, { .iconSize = 24 }));
        icons->addWidget(new CategoryIconView(sample(8).name, sample(8).icon, {}));
        icons->addWidget(
            new CategoryIconView(food.name, food.icon, { .iconSize = 44, .withSub = true }));
        icons->addWidget(new CategoryIconView(
            sample(9).name, sample(9).icon, { .iconSize = 44, .isSelected = true }));
        icons->addWidget(new CategoryIconView(sample(6).name, QString(), { .iconSize = 44 }));
        icons->addStretch(1);
        layout->addLayout(icons);
        layout->addStretch(1);
        return widget;
    }

    QWidget *rowsPage() const
    {
        QWidget *widget = page();
        auto *layout = new QVBoxLayout(widget);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(CategoryManageRow::kRowSpacing);
        Category food = sample(0);
        food.subList = QList<Category> { sample(1, 7, 100), sample(2, 7, 100) };
        Category home = sample(5);
        home.subList = QList<Category> { sample(9, 7, 105) };
        layout->addWidget(new CategoryManageRow(food, true, {}));
        layout->addWidget(new CategoryManageRow(sample(3), false, {}));
        layout->addWidget(new CategoryManageRow(home, false, {}));
        // The model is a child of the page, so it lives as long as the list view that reads it and
        // goes away with the page.
        auto *model = new CategorySortModel(widget);
        model->setCategories({ sample(4), sample(7), sample(8) });
        auto *sortList = new CategorySortListView(model);
        // Exactly three rows high, to match the three categories given to the model; with another
        // number of categories this factor has to change too.
        sortList->setFixedHeight(3 * CategoryPainter::kRowHeight);
        sortList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addSpacing(8);
        layout->addWidget(sortList);
        layout->addStretch(1);
        return widget;
    }

    void storeSample()
    {
        // Empties the whole table, so rows of the previous look, income categories included, are
        // gone before the same ids are stored with names in another language.
        db_->exec("DELETE FROM category");
        // The lookup is dereferenced unchecked: book 7 has to exist, and SetUp saves it.
        Book family = *BookDao(dbp()).findById(7);
        family.name = names_.book;
        BookDao(dbp()).update(family);
        // Runs after the update, so the manager is initialised with the book already carrying its
        // new name.
        BookManager::bookManager().init();
        // Ten rows: seven top-level categories with sort values 0 to 6, two children under 100 and
        // one under 105. Sort values count among siblings, so children start again at 0. The
        // picker test relies on the total of ten.
        store({ sample(0, 7, -1, 0), sample(1, 7, 100, 0), sample(2, 7, 100, 1),
            sample(3, 7, -1, 1), sample(4, 7, -1, 2), sample(5, 7, -1, 3), sample(9, 7, 105, 0),
            sample(6, 7, -1, 4), sample(7, 7, -1, 5), sample(8, 7, -1, 6) });
    }

    QStringList urls_;
    Names names_;
    ImageFetchPolicy previousPolicy_;
};

// For each look, first shows the two pages built by hand, then the picker and the sort page
// running on the stored sample. Each page is built anew inside the loop, so it takes up the
// current theme and language.
TEST_F(CategoryScreenshots, CellsRowsPickerAndSortPageInBothThemesAndLanguages)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    // The temporary directory serves when no screenshot directory is set, and it is removed when
    // the test ends.
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        // Has to come before storeSample(), which takes the category names and the book name from
        // it.
        names_ = namesFor(look.chinese);
        storeSample();
        const QString suffix = look.suffix();
        const auto shoot = [&](const QString &name, QSize size) {
            nav->resize(size);
            // Lets the resize and the layout it causes take effect before the window is rendered.
            QCoreApplication::processEvents();
            const QImage image = renderWidget(nav);
            // The image has twice the logical size: 560 by 340 gives 1120 by 680.
            EXPECT_EQ(image.size(), size * 2) << name.toStdString();
            // The two limits leave a gap between 0.35 and 0.6, so a page that kept the colours of
            // the other theme, or mixed both, fails instead of just passing.
            if (look.dark)
                EXPECT_LT(meanLightness(image), 0.35) << name.toStdString();
            else
                EXPECT_GT(meanLightness(image), 0.6) << name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, dir + QStringLiteral("/category_%1_%2.png").arg(name, suffix)));
        };

        nav->replace(cellsPage());
        shoot(QStringLiteral("cells"), QSize(560, 340));

        nav->replace(rowsPage());
        shoot(QStringLiteral("rows"), QSize(720, 560));

        nav->replace(page());
        auto *picker = new ChooseCategorySheetWidget(S::current().choose_category(),
            { .bookId = 7, .canChangeBook = true, .mode = 2 }, {}, UserSession::app(), dbp(),
            QStringLiteral("u1"));
        showSheet(nav->top(), picker, { .showAsDialog = true });
        // A failed assertion returns from this lambda only, so it skips the remaining steps of
        // this look.
        ASSERT_TRUE(spinUntil([picker] { return !picker->isLoading(); }));
        EXPECT_EQ(picker->items().size(), 10);
        shoot(QStringLiteral("picker"), QSize(1100, 720));
        nav->popToFirst();

        auto *sort
            = new CateSortPage(7, 0, UserSession::app(), std::nullopt, dbp(), QStringLiteral("u1"));
        nav->push(sort);
        // The categories stay unset until they have been loaded, and there are no rows to move
        // before that.
        ASSERT_TRUE(spinUntil([sort] { return sort->presenter()->categories.get().has_value(); }));
        sort->moveRow(0, 2);
        shoot(QStringLiteral("sort"), QSize(720, 620));
        // A row carried by its handle, over the gap where it would land.
        CategorySortListView *list = sort->listView();
        const QPoint grip = list->handleRect(1).center();
        // The press on the handle of the second row is held through two moves, and the button is
        // still down when the picture is taken. The release further down uses the same point as
        // the last move.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, grip);
        QTest::mouseMove(list->viewport(), grip + QPoint(0, 100));
        QTest::mouseMove(list->viewport(), grip + QPoint(-6, 125));
        EXPECT_EQ(list->dropPosition(), 4);
        shoot(QStringLiteral("sort_drag"), QSize(720, 620));
        QTest::keyClick(list, Qt::Key_Escape);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, grip + QPoint(-6, 125));
        nav->popToFirst();
        flushDeletes();
    });
}

// Runs the pages on stored rows and on the icons of the fake service. Each page is popped and its
// deletion flushed before the next is pushed, so no page of an earlier step is left when the theme
// changes.
TEST_F(CategoryScreenshots, ManagementTabsEditorAndDeleteCheckInBothThemesAndLanguages)
{
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const bool chinese = look.chinese;
        names_ = namesFor(chinese);
        storeSample();
        const QStringList incomes = chinese ? QStringList { "工资", "奖金", "理财" }
                                            : QStringList { "Salary", "Bonus", "Investment" };
        QList<Category> incomeRows;
        for (int i = 0; i < incomes.size(); ++i) {
            // Ids from 300 keep clear of the sample's 100 to 109, and the type 1 puts these rows
            // on the second tab, where the samples have type 0.
            Category c = cat(300 + i, "", 1, 7, -1, "u1", i);
            c.name = incomes.at(i);
            c.icon = urls_.at(QList<int> { 5, 9, 4 }.at(i)); // home, gift, cart
            incomeRows << c;
        }
        store(incomeRows);
        // The service's icons form one flat list: an entry with only the third argument opens a
        // group, and the icons after it belong to that group. Here the first holds samples 0 to 2,
        // the second samples 3 to 9.
        server.icons.clear();
        server.icons << FakeCategoryService::icon(
            {}, {}, chinese ? QStringLiteral("餐饮") : QStringLiteral("Food"));
        for (int i = 0; i < 3; ++i)
            server.icons << FakeCategoryService::icon(names_.list.at(i), urls_.at(i));
        server.icons << FakeCategoryService::icon(
            {}, {}, chinese ? QStringLiteral("出行") : QStringLiteral("Travel"));
        for (int i = 3; i < 10; ++i)
            server.icons << FakeCategoryService::icon(names_.list.at(i), urls_.at(i));
        // Saves an empty icon list, so the editor does not start from icons stored in the previous
        // look, whose names may be in the other language.
        CategoryIconDao(dbp()).saveNewList({});

        const QString suffix = look.suffix();
        const auto shoot = [&](const QString &name, QSize size) {
            nav->resize(size);
            QCoreApplication::processEvents();
            const QImage image = renderWidget(nav);
            if (look.dark)
                EXPECT_LT(meanLightness(image), 0.35) << name.toStdString();
            else
                EXPECT_GT(meanLightness(image), 0.6) << name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, dir + QStringLiteral("/category_%1_%2.png").arg(name, suffix)));
        };
        // Ready means that the tab exists, has a list and is no longer loading. The list alone is
        // not enough, since it may be set while a load is still running.
        const auto settled = [](CateManageSinglePage *tab) {
            return tab && tab->presenter()->list.get()
                && !tab->presenter()->loadState().get().isLoading();
        };

        // Read again after storeSample(), so the page gets the book with the name of the current
        // language.
        Book family = *BookDao(dbp()).findById(7);
        auto *manage
            = new CategoryManagePage(family, UserSession::app(), 0, dbp(), QStringLiteral("u1"));
        nav->push(manage);
        ASSERT_TRUE(spinUntil([&] { return settled(manage->tab(0)); }));
        // Id 100 is the food category; opening it brings its two subcategories into the picture.
        manage->tab(0)->presenter()->toggleExpanded(100);
        shoot(QStringLiteral("manage_expense"), QSize(900, 680));
        manage->tabs()->setCurrentIndex(1);
        ASSERT_TRUE(spinUntil([&] { return settled(manage->tab(1)); }));
        spinFor(500); // the slide
        shoot(QStringLiteral("manage_income"), QSize(900, 680));
        nav->popToFirst();
        flushDeletes();

        auto *editor = new CategorySubmitPage(
            { .bookId = 7 }, UserSession::app(), dbp(), QStringLiteral("u1"));
        nav->push(editor);
        ASSERT_TRUE(spinUntil([editor] { return !editor->presenter()->groups.get().isEmpty(); }));
        nav->resize(900, 640);
        QCoreApplication::processEvents();
        editor->presenter()->clickItem(0, 1);
        shoot(QStringLiteral("editor"), QSize(900, 640));
        // A phone-wide editor: an emoji typed at the start of the name.
        nav->resize(400, 640);
        QCoreApplication::processEvents();
        editor->nameField()->setFocus();
        QTest::keyClick(editor->nameField(), Qt::Key_Home);
        // The emoji is one character but two UTF-16 units, so it travels as the text of a
        // hand-made key event. sendEvent delivers it before returning, which allows the event to
        // live on the stack.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("🍔"));
        QCoreApplication::sendEvent(editor->nameField(), &typed);
        shoot(QStringLiteral("editor_emoji_narrow"), QSize(400, 640));
        nav->popToFirst();
        flushDeletes();

        Category lunch = sample(1, 7, 100);
        auto *check = new CategoryDeleteCheckPage(lunch, DeleteCategoryCheckResult { 2, 5 },
            UserSession::app(), dbp(), QStringLiteral("u1"));
        nav->push(check);
        // sample(3) is a top-level category other than the one up for deletion, so the page is
        // shown with a choice already made.
        check->presenter()->choose(sample(3), std::nullopt);
        shoot(QStringLiteral("delete_check"), QSize(720, 520));
        nav->popToFirst();
        flushDeletes();
    });
}

// Takes the same tab through two states: a load that succeeds with nothing in it, then a refresh
// that the service refuses.
TEST_F(CategoryScreenshots, EmptyManagementTabSaysWhyInBothThemesAndLanguages)
{
    QTemporaryDir temp;
    const QString dir = screenshotDir(temp.path());
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const auto shoot = [&](const QString &name) {
            nav->resize(900, 680);
            QCoreApplication::processEvents();
            const QImage image = renderWidget(nav);
            // One limit covers both themes: a mean lightness of 0.9 makes the comparison false,
            // which matches only a light look.
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark) << name.toStdString();
            EXPECT_TRUE(saveWidgetScreenshot(
                nav, dir + QStringLiteral("/category_%1_%2.png").arg(name, look.suffix())));
        };
        const auto settled = [](CateManageSinglePage *tab) {
            return tab && tab->presenter()->list.get()
                && !tab->presenter()->loadState().get().isLoading();
        };
        // A book without categories, here and on the server.
        const FakeService::Json none { { "list", FakeService::Json::array() } };
        // Set again in each look, because the end of the previous one leaves this same endpoint
        // failing.
        server.answerWith(QStringLiteral("category/listv2"), none);
        auto *manage = new CategoryManagePage(Book(8, QStringLiteral("u1"), QStringLiteral("Trip")),
            UserSession::app(), 0, dbp(), QStringLiteral("u1"));
        nav->push(manage);
        ASSERT_TRUE(spinUntil([&] { return settled(manage->tab(0)); }));
        // isHidden() tells whether the hint itself was hidden, whatever the state of its parents,
        // so the check does not depend on the window being on screen.
        EXPECT_FALSE(manage->tab(0)->emptyHint()->isHidden());
        shoot(QStringLiteral("manage_empty"));

        server.failWith(QStringLiteral("category/listv2"), 500,
            look.chinese ? QStringLiteral("服务繁忙，请稍后再试")
                         : QStringLiteral("The service is busy, please try again later"));
        // The list from the first load can still be there, so it is the load state in settled()
        // that tells when the refused refresh has ended.
        manage->tab(0)->forceRefresh();
        ASSERT_TRUE(spinUntil([&] { return settled(manage->tab(0)); }));
        // After the refusal the hint has to offer a button, not only a text.
        EXPECT_NE(manage->tab(0)->emptyHint()->actionButton(), nullptr);
        shoot(QStringLiteral("manage_failed"));
        nav->popToFirst();
        flushDeletes();
    });
}
