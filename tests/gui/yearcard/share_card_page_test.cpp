// The share card page over a real database: the year's figures, Data and Theme, a save that
// writes the card as PNG at the screen's pixel ratio, the clipboard copy, presses ignored while
// busy, the page opened by name, and the screenshots (share_card_page_* with
// NELVOX_SCREENSHOTS_DIR set).

#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_targets.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/book_member_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/time_range_statistics.h"
#include "base/statistics/local_stat_helper.h"
#include "base/utils/event_log.h"
#include "base/yearcard/share_card_presenter.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/shell/page_catalog.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/avatar_widget.h"
#include "gui/yearcard/share_card_page.h"
#include "gui/yearcard/year_card_widget.h"
#include "support/book_bills_fixture.h"
#include "support/fake_timers.h"
#include "support/image_files.h"
#include "support/kit_fixture.h"
#include "support/recording_toasts.h"
#include "support/widget_screenshot.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

using book_bills::bookBill;

class ShareCardSaveDialogs final : public ImageFileDialogs
{
public:
    ShareCardSaveDialogs() { ImageFileDialogs::install(this); }
    ~ShareCardSaveDialogs() override { ImageFileDialogs::install(nullptr); }
    // The installed pointer is the address of this one object, so a copy would unregister it when
    // destroyed.
    ShareCardSaveDialogs(const ShareCardSaveDialogs &) = delete;
    ShareCardSaveDialogs &operator=(const ShareCardSaveDialogs &) = delete;

    // The path the next save dialog returns; no value stands for a cancelled dialog.
    std::optional<QString> answer;
    // Gets one entry for each save dialog asked for, so its size tells how many presses got
    // through.
    QStringList suggested;

    PickedFiles pickImages(QWidget *) override { return {}; }
    std::optional<QString> saveImagePath(QWidget *, const QString &name) override
    {
        suggested << name;
        return answer;
    }
    std::optional<QString> pickImage(QWidget *) override { return std::nullopt; }
};

// Gives every page test the same six bills, user, book, language and light theme, and collects the
// "ShareYearCard" events the page logs.
class ShareCardPageTest : public BookBillsTest
{
protected:
    void SetUp() override
    {
        BookBillsTest::SetUp();
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        // Book and year leave bills 1 to 4: spending of 120 + 35.5 + 980 = 1135.5 and an income of
        // 60000. Bills 1 and 2 fall on the same day, so there are four bills but three recorded
        // days.
        store({ bookBill(1, localSeconds(2023, 2, 1, 9), 120),
            bookBill(2, localSeconds(2023, 2, 1, 20), 35.5),
            bookBill(3, localSeconds(2023, 7, 9, 10), 60000, Bill::kTypeIncome),
            bookBill(4, localSeconds(2023, 11, 30, 8), 980),
            bookBill(5, localSeconds(2023, 5, 5, 8), 5000, Bill::kTypeSpend, 8), // other book
            bookBill(6, localSeconds(2024, 1, 2, 8), 77) }); // other year
        User user;
        user.id = book_bills::kUser;
        user.name = QStringLiteral("Ann");
        user.time = localSeconds(2022, 3, 15, 12);
        portrait = image_files::writePortrait(
            pictures.path(), QStringLiteral("ann.png"), QColor(0xE5, 0x73, 0x73));
        user.avatar = portrait;
        session.setUser(user);
        session.setBook(Book(book_bills::kBook, book_bills::kUser));
        // The receiver is shared by the whole process and writes into this fixture, so TearDown()
        // empties it before anything else.
        EventLog::setReceiver([this](const QString &name, const EventLog::Params &params) {
            if (name == QLatin1String("ShareYearCard"))
                events << params;
        });
    }
    void TearDown() override
    {
        EventLog::setReceiver({});
        // The page holds a plain pointer to the database and a reference to the session, so it
        // goes before the base class ends the test.
        page.reset();
        BookBillsTest::TearDown();
    }

    // Builds, shows and starts a page and returns once its figures are there. Without statistics
    // the page computes them from the database. A page opened earlier is destroyed here, and
    // pointers to it or its card end with it.
    ShareCardPage *open(
        int width = 480, std::shared_ptr<const TimeRangeStatistics> statistics = nullptr)
    {
        page = std::make_unique<ShareCardPage>(
            ShareCardArgs { 2023, { book_bills::kBook }, std::move(statistics) }, db.get(),
            session);
        page->resize(width, 900);
        page->show();
        page->start();
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
        // function returns a pointer.
        EXPECT_TRUE(spinUntil([this] { return page->presenter()->config.get().has_value(); }));
        settle();
        return page.get();
    }

    // Gives the value of the first parameter with that key, or an empty string if the event has
    // none.
    QString param(const EventLog::Params &params, const char *key)
    {
        for (const auto &p : params)
            if (p.first == QLatin1String(key))
                return p.second;
        return {};
    }

    QTemporaryDir pictures;
    QString portrait;
    // Declared before page, so it outlives the page that refers to it.
    FixedUserSession session;
    std::unique_ptr<ShareCardPage> page;
    QList<EventLog::Params> events;
};

// A tile text too long for its line at the card's size is drawn smaller, down to the least size,
// before it is cut with an ellipsis; a text that fits keeps the card's size.
TEST(YearCardTiles, LongTextsShrinkBeforeTheyAreCut)
{
    const QString shortText = QStringLiteral("Food");
    const QString label = QStringLiteral("Top Expense Category");
    // The label's exact width at 11 px, measured with ample room. At 13 px the label is then too
    // wide for it and at 11 px it fits, so the fitted size has to end up below 13 but needs no
    // cut.
    const int width = QFontMetrics(YearCardWidget::fittedFont(label, 11, false, 11, 1000))
                          .horizontalAdvance(label);
    EXPECT_EQ(YearCardWidget::fittedFont(shortText, 13, false, 10, width).pixelSize(), 13);
    const QFont fitted = YearCardWidget::fittedFont(label, 13, false, 10, width);
    EXPECT_LT(fitted.pixelSize(), 13);
    EXPECT_GE(fitted.pixelSize(), 10);
    EXPECT_LE(QFontMetrics(fitted).horizontalAdvance(label), width);
    // Four labels in a row cannot fit the width of one at 10 px either; the size stops there
    // although the text is still too wide.
    EXPECT_EQ(YearCardWidget::fittedFont(label.repeated(4), 13, false, 10, width).pixelSize(), 10)
        << "no smaller than the least size";
}

// A label too long for one line of its tile wraps at its blanks onto two lines before it would
// shrink below 10 px or end in an ellipsis; one that fits stays one line at the card's size.
TEST(YearCardTiles, LongLabelsTakeTwoLinesBeforeTheyAreCut)
{
    ApplicationFontScope fonts;
    const QString longLabel = QStringLiteral("Lowest Expense Category");
    // The tiles' text widths of a small phone's card (360) and of the page's usual card (400).
    for (const int width : { YearCardWidget::tileTextWidth((360 - 32 - 12) / 2),
             YearCardWidget::tileTextWidth((400 - 48 - 12) / 2) }) {
        SCOPED_TRACE(width);
        const YearCardWidget::TileLabel label = YearCardWidget::tileLabel(longLabel, width);
        // Joining the lines with a blank has to give the label back, so no word is lost and no
        // ellipsis added.
        EXPECT_EQ(label.lines.join(QLatin1Char(' ')), longLabel);
        EXPECT_LE(label.lines.size(), 2);
        EXPECT_GE(label.font.pixelSize(), 10);
        for (const QString &line : label.lines)
            EXPECT_LE(QFontMetricsF(label.font).horizontalAdvance(line), width)
                << line.toStdString();

        const YearCardWidget::TileLabel shortLabel
            = YearCardWidget::tileLabel(QStringLiteral("Total Income"), width);
        EXPECT_EQ(shortLabel.lines, QStringList { QStringLiteral("Total Income") });
        EXPECT_EQ(shortLabel.font.pixelSize(), 13);
    }
    // Repeated without a blank between the copies and given just 100 px, the text is too long even
    // for two lines at the least size.
    const YearCardWidget::TileLabel tooLong = YearCardWidget::tileLabel(longLabel.repeated(3), 100);
    ASSERT_EQ(tooLong.lines.size(), 2);
    EXPECT_TRUE(tooLong.lines.last().endsWith(QChar(0x2026))) << "cut only now";
}

// Each verdict of the year shows whole on the card of a 360 wide window and of a 400 wide one,
// in both languages: a title too long for one line at 13 px takes two lines (the tile grows),
// never an ellipsis.
TEST(YearCardTiles, EveryVerdictShowsWholeOnAPhonesCard)
{
    ApplicationFontScope fonts;
    // The language belongs to the whole process, so it is set back to English after the loop.
    for (const bool chinese : { false, true }) {
        languageProvider().set(
            chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English));
        const S &s = S::current();
        const std::pair<QString, QString> verdicts[] = {
            { s.share_card_type_rich(), s.share_card_type_rich_hint() },
            { s.share_card_type_zero(), s.share_card_type_zero_hint() },
            { s.share_card_type_poor(), s.share_card_type_poor_hint() },
        };
        // The cards are 328 and 368 wide, which gives tiles of (328 - 44) / 2 = 142 and (368 - 44)
        // / 2 = 162.
        for (const int cardWidth : { 360 - 32, 400 - 32 }) {
            const int width = YearCardWidget::tileTextWidth((cardWidth - 32 - 12) / 2);
            for (const auto &[title, hint] : verdicts) {
                SCOPED_TRACE(title.toStdString() + " at " + std::to_string(cardWidth));
                const YearCardWidget::TileLabel value = YearCardWidget::tileValue(title, width);
                const YearCardWidget::TileLabel label = YearCardWidget::tileLabel(hint, width);
                // Title and hint go through the same checks, each as the pair of what is shown and
                // what was asked for.
                for (const auto &[shown, text] :
                    { std::pair { value, title }, std::pair { label, hint } }) {
                    EXPECT_LE(shown.lines.size(), 2);
                    // Blanks are left out on both sides: a wrap may swallow one, and Chinese text
                    // can wrap where there is none. An ellipsis or a lost character would still
                    // make the texts differ.
                    EXPECT_EQ(shown.lines.join(QString()).remove(QLatin1Char(' ')),
                        QString(text).remove(QLatin1Char(' ')))
                        << "whole, no ellipsis";
                    for (const QString &line : shown.lines)
                        EXPECT_LE(QFontMetricsF(shown.font).horizontalAdvance(line), width)
                            << line.toStdString();
                }
                // A value keeps at least 13 px and stays bold, while the labels of the tiles may
                // go down to 10 px.
                EXPECT_GE(value.font.pixelSize(), 13);
                EXPECT_TRUE(value.font.bold());
            }
        }
    }
    languageProvider().set(QLocale(QLocale::English));
    const QString english = QStringLiteral("Struggling Year");
    // With room to spare the value keeps its full 16 px on one line; a narrow tile brings it down
    // or onto two lines.
    EXPECT_EQ(YearCardWidget::tileValue(english, 1000).lines, QStringList { english });
    EXPECT_EQ(YearCardWidget::tileValue(english, 1000).font.pixelSize(), 16) << "one line, 16 px";
}

// The header's title keeps left of the avatar with its stars on a small phone's card: smaller
// there, in both languages; on a wider card it keeps its 20 px.
TEST(YearCardTiles, TheTitleAndItsStarsStayLeftOfTheAvatar)
{
    ApplicationFontScope fonts;
    for (const bool chinese : { false, true }) {
        SCOPED_TRACE(chinese);
        languageProvider().set(
            chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English));
        // The title is measured with its year in front, as the length of the whole text decides
        // its size.
        const QString title = QStringLiteral("2026 ") + S::current().share_card_title_year();
        for (const int width : { 296, 328, 360, 400 }) {
            SCOPED_TRACE(width);
            const QFont font = YearCardWidget::titleFont(title, width);
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(title), YearCardWidget::titleRoom(width))
                << "drawn whole, no ellipsis";
            EXPECT_GE(font.pixelSize(), 12);
            // The full 20 px are required of the widest card alone; the narrower ones have to fit
            // and keep at least 12 px.
            if (width == 400) {
                EXPECT_EQ(font.pixelSize(), 20);
            }
        }
    }
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(ShareCardPageTest, ShowsTheYearOfTheChosenBooks)
{
    open();
    const std::optional<YearCardConfig> &config = page->presenter()->config.get();
    ASSERT_TRUE(config);
    // Neither the 5000 of the other book nor the 77 of 2024 is in here. The 5000 would also have
    // become the largest spend below.
    EXPECT_DOUBLE_EQ(config->totalSpend, 120 + 35.5 + 980);
    EXPECT_DOUBLE_EQ(config->totalIncome, 60000);
    EXPECT_EQ(config->billCount, 4);
    EXPECT_EQ(config->recordedDays, 3);
    EXPECT_DOUBLE_EQ(config->largestSpend, 980);
    EXPECT_DOUBLE_EQ(config->smallestSpend, 35.5);
    // 365 + 366 = 731 days, which is 15 March 2022, the user's date, to 15 March 2024, across a
    // leap day. The count goes on past the card's own year, at whose end it would be no more than
    // 657.
    EXPECT_EQ(config->dayCount, 731);
    EXPECT_EQ(config->getType().title, S::current().share_card_type_rich());

    // Two sets of figures take turns: mode 1 on opening, 2 after one press, 1 again after the
    // next.
    page->toggleData();
    EXPECT_EQ(page->presenter()->config.get()->dataMode, 2);
    EXPECT_EQ(page->presenter()->config.get()->getItems().first().label,
        S::current().share_card_max_spend());
    page->toggleData();
    EXPECT_EQ(page->presenter()->config.get()->dataMode, 1);
    QStringList themes;
    // There are five themes and the page opens with "darkblue". The fifth press is back at it and
    // the sixth at "green", which shows that the list starts over.
    for (int i = 0; i < 6; ++i) {
        page->toggleStyle();
        themes << page->presenter()->theme().name;
    }
    EXPECT_EQ(themes, QStringList({ "green", "ping", "wine", "red", "darkblue", "green" }));
}

// The card of the statistics page's year shows the figures that page shows, for its member (or
// currency) too, and computes them off the window's thread behind its spinner.
TEST_F(ShareCardPageTest, TakesTheStatisticsThePageShowsAndLoadsBehindItsSpinner)
{
    // Same book and year but another member. With 4000 it would change the total, the count and
    // the largest spend, so a lost member filter shows in each of them.
    Bill other = bookBill(7, localSeconds(2023, 4, 2, 9), 4000);
    other.userid = QStringLiteral("u200");
    store(other);
    const DateFilter year = DateFilter::newYearFilter(2023);
    BookFilter books;
    books.addBook(Book(book_bills::kBook, book_bills::kUser));
    BookMemberFilter member(BookMember(book_bills::kBook, book_bills::kUser));
    // stat() gets the filters by address; they are locals of the test and stay alive to its end.
    auto statistics = std::make_shared<TimeRangeStatistics>(
        LocalStatHelper(db.get(), StatContext { book_bills::kUser, QStringLiteral("Ann"), "CNY" })
            .stat({ .date = &year, .books = &books, .members = &member }));
    // Done before the object is handed to the page, whose computation runs on another thread.
    statistics->prepare();
    ASSERT_DOUBLE_EQ(statistics->getTotalSpend(), 120 + 35.5 + 980);

    // Built by hand, since open() returns when the figures are there and would miss the loading
    // state.
    page = std::make_unique<ShareCardPage>(
        ShareCardArgs { 2023, { book_bills::kBook }, statistics }, db.get(), session);
    page->resize(480, 900);
    page->show();
    page->start();
    // No event has been processed since start(), so the page is still at the beginning of its
    // load.
    EXPECT_TRUE(page->presenter()->loadState().get().isLoading());
    EXPECT_FALSE(page->presenter()->config.get()) << "computed off the window's thread";
    ASSERT_TRUE(spinUntil([this] { return page->presenter()->config.get().has_value(); }));
    const YearCardConfig &config = *page->presenter()->config.get();
    EXPECT_DOUBLE_EQ(config.totalSpend, 120 + 35.5 + 980) << "not the other member's 4000";
    EXPECT_EQ(config.billCount, 4);
    EXPECT_DOUBLE_EQ(config.largestSpend, 980);

    // Opened by name, without the page's statistics: the year of the whole book.
    page = std::make_unique<ShareCardPage>(
        ShareCardArgs { 2023, { book_bills::kBook } }, db.get(), session);
    // The page is not shown this time; start() alone is enough to compute the figures.
    page->start();
    ASSERT_TRUE(spinUntil([this] { return page->presenter()->config.get().has_value(); }));
    // Without the member filter bill 7 counts as well: 1135.5 + 4000 = 5135.5.
    EXPECT_DOUBLE_EQ(page->presenter()->config.get()->totalSpend, 120 + 35.5 + 980 + 4000);
}

TEST_F(ShareCardPageTest, TheAvatarSitsInItsRingsAtTheHeadersRight)
{
    for (const int width : { 480, 360 }) {
        SCOPED_TRACE(width);
        open(width);
        auto *avatar = page->card()->findChild<AvatarWidget *>();
        ASSERT_NE(avatar, nullptr);
        // The window's width decides: 480 gives 64 and 360 gives 56, so with the rings the widget
        // is 88 or 80 wide.
        const int diameter = width > 375 ? 64 : 56; // a small phone's card takes the smaller
        EXPECT_EQ(avatar->diameter(), diameter);
        EXPECT_EQ(avatar->address(), portrait);
        EXPECT_EQ(avatar->width(), diameter + 24);
        // QRect::right() lies one pixel inside the edge, hence the + 1. The gap to the card's
        // right edge is 24, or 16 on the narrow card.
        EXPECT_EQ(avatar->geometry().right() + 1, page->card()->width() - (width > 375 ? 24 : 16));
    }
}

TEST_F(ShareCardPageTest, SaveWritesThePngAtThePixelRatioAndIgnoresPressesWhileBusy)
{
    // Holds back the delayed part of the save until advance() is called, so the busy state can be
    // looked at in between.
    FakeTimers timers;
    RecordingToasts toasts;
    ShareCardSaveDialogs dialogs;
    open();
    // The test does not make the folders out/year, so a readable file below means that the save
    // made them.
    const QString path = dir.filePath(QStringLiteral("out/year/card.png"));
    dialogs.answer = path;
    page->onSave();
    EXPECT_TRUE(page->presenter()->busy.get());
    // One flag covers both buttons: while a save is under way, neither a second save nor a share
    // starts.
    page->onSave();
    page->onShare();
    EXPECT_EQ(dialogs.suggested.size(), 1) << "presses while busy are ignored";
    // In the user's Pictures folder (made for it), not in the working folder.
    const QString pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    // This is the path the dialog is opened with; the file itself goes to the path the dialog
    // returned.
    EXPECT_EQ(dialogs.suggested.first(),
        QDir(pictures).filePath(QStringLiteral("Nelvox-ShareCard-2024.png")))
        << "the year of today, not of the card";
    EXPECT_TRUE(QFileInfo(pictures).isDir());
    timers.advance(20);
    EXPECT_FALSE(page->presenter()->busy.get());
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const double ratio = page->card()->devicePixelRatioF();
    // The card's size is in device-independent pixels: at a ratio of 2, a card 400 wide gives a
    // picture of 800 pixels.
    EXPECT_EQ(reader.size(), page->card()->size() * ratio);
    EXPECT_EQ(toasts.messages(), QStringList({ S::current().share_card_save_success_pc() }));
    // Three presses were made, but one toast and one event come out, as the ignored ones leave no
    // trace.
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(param(events[0], "type"), QStringLiteral("save"));
    EXPECT_EQ(param(events[0], "theme"), QStringLiteral("darkblue"));

    // A cancelled dialog does nothing.
    dialogs.answer.reset();
    page->onSave();
    timers.advance(20);
    EXPECT_EQ(events.size(), 1);
    EXPECT_FALSE(page->presenter()->busy.get());
}

TEST_F(ShareCardPageTest, ShareCopiesTheCardImage)
{
    FakeTimers timers;
    RecordingToasts toasts;
    open();
    // One press on from "darkblue", so the event below shows that the current theme is logged and
    // not the one the page opened with.
    page->toggleStyle();
    // Cleared so that an image left from earlier cannot pass for the copied card.
    QGuiApplication::clipboard()->clear();
    page->onShare();
    // Falls into the busy time of the first press and is dropped, so there is one toast and one
    // event.
    page->onShare();
    timers.advance(20);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), page->card()->size() * page->card()->devicePixelRatioF());
    EXPECT_EQ(toasts.messages(), QStringList({ S::current().common_copied() }));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(param(events[0], "type"), QStringLiteral("share"));
    EXPECT_EQ(param(events[0], "theme"), QStringLiteral("green"));
}

TEST_F(ShareCardPageTest, OpensByNameWithItsYearAndBooks)
{
    // The arguments go into their general form and back, as they do when a page is opened by name.
    const std::optional<ShareCardArgs> args
        = ShareCardArgs::fromArgs(ShareCardArgs { .year = 2023, .books = { 7, 9 } }.toArgs());
    ASSERT_TRUE(args);
    EXPECT_EQ(args->year, 2023);
    EXPECT_EQ(args->books, QList<qint64>({ 7, 9 }));
    EXPECT_FALSE(args->statistics);
    auto statistics = std::make_shared<const TimeRangeStatistics>();
    // The very same object comes back, not a copy of its figures: two shared pointers are equal
    // when they point to one object.
    EXPECT_EQ(
        ShareCardArgs::fromArgs(ShareCardArgs { .year = 2023, .statistics = statistics }.toArgs())
            ->statistics,
        statistics);
    // Empty arguments give no result, while a year without books is enough.
    EXPECT_FALSE(ShareCardArgs::fromArgs({}));
    EXPECT_TRUE(ShareCardArgs::fromArgs(ShareCardArgs { .year = 2023 }.toArgs()));
    // Has to come before create(), which finds the page by the type of its arguments.
    PageCatalog::registerAll();
    // The page has no parent here, so the smart pointer owns it.
    std::unique_ptr<QWidget> made(PageCatalog::create(ShareCardArgs { .year = 2023 }));
    EXPECT_NE(dynamic_cast<ShareCardPage *>(made.get()), nullptr);
}

TEST_F(ShareCardPageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    // Two expense categories, so that the card shows its category tiles (their labels are the
    // longest).
    Category food(QStringLiteral("Food"), Bill::kTypeSpend);
    food.id = 31;
    food.userid = book_bills::kUser;
    food.bookId = book_bills::kBook;
    // Copied from food, so both categories share type, user and book and differ in id and name.
    Category travel = food;
    travel.id = 32;
    travel.name = QStringLiteral("Travel");
    CategoryDao(db.get()).saveAll(QList<Category> { food, travel });
    // Food gets bills 1 and 4, 120 + 980 = 1100, and Travel bill 2 with 35.5, so there is a
    // highest and a lowest category. This is stored before open(), because the page computes its
    // figures when it starts.
    for (const auto &[id, category] : { std::pair { 1, 31 }, { 2, 32 }, { 4, 31 } }) {
        std::optional<Bill> bill = BillDao(db.get()).findById(id);
        ASSERT_TRUE(bill);
        bill->cateid = category;
        store(*bill);
    }
    open(460);
    // Without a lowest category the tiles with the longest labels would be missing from the
    // pictures.
    ASSERT_TRUE(page->presenter()->config.get()->lowestCategory);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers at once and does not take the event over, so it can live on the
        // stack. The page rewrites its texts in the new language before it is laid out and drawn.
        QCoreApplication::sendEvent(page.get(), &change);
        page->resize(460, 1000);
        settle();
        EXPECT_GT(page->card()->height(), 400);
        // The card's theme is independent of the light or dark look, so the file name carries
        // both.
        const QString theme = page->presenter()->theme().name;
        EXPECT_TRUE(saveWidgetScreenshot(page.get(),
            shots + QStringLiteral("/share_card_page_%1_%2.png").arg(theme, look.suffix())));
    });
    // A small phone's window: the title smaller, left of the avatar with its stars.
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page.get(), &change);
        page->resize(360, 1000);
        settle();
        EXPECT_TRUE(saveWidgetScreenshot(page.get(),
            shots + QStringLiteral("/share_card_page_narrow_%1.png").arg(look.suffix())));
    });
    page->resize(460, 1000);
    settle();
    // Back in English and the light theme (the looks restore both; the page hears of the
    // language by its event): the wine theme, three presses on.
    QEvent english(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page.get(), &english);
    // From "darkblue" the three presses lead over "green" and "ping" to "wine"; the check below
    // stops the test if the order of the themes changes.
    page->toggleStyle();
    page->toggleStyle();
    page->toggleStyle();
    settle();
    ASSERT_EQ(page->presenter()->theme().name, QStringLiteral("wine"));
    EXPECT_TRUE(saveWidgetScreenshot(
        page.get(), shots + QStringLiteral("/share_card_page_wine_light_en.png")));
}

} // namespace
