/*
 * Checks the tips sheets (numbered, tiled and plain) and the header with its close button.
 * Optional parts are reached through accessors that give nullptr when the part was not built,
 * which is how the tests tell a missing button from a present one. Some sheets are opened with
 * showSheet and followed through nav, while others are shown or clicked as plain widgets. Checks
 * of position process events first, so that the layout has been applied.
 */
#include "gui/kit/tips_sheet.h"

#include "base/intl/s.h"
#include "gui/kit/buttons.h"
#include "support/kit_fixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class TipsSheetTest : public KitWindowTest
{ };

} // namespace

TEST_F(TipsSheetTest, AnIndexSheetNumbersItsSentencesFromOne)
{
    auto *sheet = new IndexTipsListSheet(QStringLiteral("Fees"),
        { QStringLiteral("A fee is spent."), QStringLiteral("A coupon is saved."),
            QStringLiteral("Both count in statistics.") });
    ASSERT_EQ(sheet->rows().size(), 3);
    QStringList numbers;
    // The cast is unchecked: it relies on this sheet building each row as a ListItemWidget.
    for (QWidget *row : sheet->rows())
        numbers << static_cast<ListItemWidget *>(row)->number();
    EXPECT_EQ(numbers, (QStringList { "1", "2", "3" }));
    // Neither confirm nor cancel: header, items and the spacer only.
    EXPECT_EQ(sheet->cancelButton(), nullptr);
    EXPECT_EQ(sheet->confirmButton(), nullptr);
    EXPECT_EQ(sheet->header()->titleLabel()->text(), QStringLiteral("Fees"));
    // The header's close button closes the sheet.
    showSheet(home, sheet);
    // The page beneath counts as one, so an open sheet makes two and closing it brings the depth
    // back to 1.
    ASSERT_EQ(nav->depth(), 2);
    EXPECT_EQ(sheet->header()->closeButton()->toolTip(), QStringLiteral("Close"));
    sheet->header()->closeButton()->click();
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(TipsSheetTest, FootButtonsFollowTheirTexts)
{
    // The handlers hold these two by reference, so both must outlive the sheet.
    int cancels = 0;
    QWidget *confirmedWith = nullptr;
    auto *both = new IndexTipsListSheet(QStringLiteral("Rights"), { QStringLiteral("one") },
        { .cancelText = QStringLiteral("Later"),
            .confirmText = QStringLiteral("Open settings"),
            .onCancel = [&] { ++cancels; },
            .onConfirm = [&](QWidget *sheet) { confirmedWith = sheet; } });
    ASSERT_NE(both->cancelButton(), nullptr);
    ASSERT_NE(both->confirmButton(), nullptr);
    // The cancel button stands above the confirm button.
    both->resize(420, 400);
    both->show();
    QCoreApplication::processEvents();
    // Both positions are mapped into the sheet, since y() alone is relative to each button's own
    // parent. The smaller y is the higher one.
    EXPECT_LT(both->cancelButton()->mapTo(both, QPoint()).y(),
        both->confirmButton()->mapTo(both, QPoint()).y());
    both->cancelButton()->button()->click();
    both->confirmButton()->button()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirmedWith, both);
    // This sheet was given no parent and never went through showSheet, so the test deletes it
    // itself.
    delete both;

    // An empty cancel text shows no cancel button; an empty confirm text still a confirm button,
    // which without a handler does nothing and stays.
    auto *emptyTexts = new IndexTipsListSheet(QStringLiteral("t"), { QStringLiteral("one") },
        { .cancelText = QString(), .confirmText = QString() });
    EXPECT_EQ(emptyTexts->cancelButton(), nullptr);
    // Leaving the text out differs from giving an empty one: the first test passes no confirmText
    // and gets nullptr, while an empty QString still builds the button.
    ASSERT_NE(emptyTexts->confirmButton(), nullptr);
    showSheet(home, emptyTexts);
    emptyTexts->confirmButton()->button()->click();
    EXPECT_EQ(nav->top(), emptyTexts);
}

TEST_F(TipsSheetTest, TilesAndHeadersShowOnlyWhatTheyAreGiven)
{
    TileTipsItemWidget bare({ .title = QStringLiteral("Invite code") });
    EXPECT_EQ(bare.picture(), nullptr);
    EXPECT_EQ(bare.textLabel(), nullptr);
    TileTipsItemWidget full({ .title = QStringLiteral("Invite code"),
        .text = QStringLiteral("Share it with your family"),
        .picture = QStringLiteral("assets/icons/ic_empty_list.svg") });
    EXPECT_NE(full.picture(), nullptr);
    ASSERT_NE(full.textLabel(), nullptr);
    TileTipsListSheet sheet(QStringLiteral("Members"), { { .title = QStringLiteral("a") } });
    EXPECT_EQ(sheet.items().size(), 1);

    auto *extra = new QLabel(QStringLiteral("help"));
    SimpleSheetHeaderWidget header(
        QStringLiteral("Guide"), QString(), ActionItem { .customView = extra });
    // The custom view comes first and the close button last. The size is asserted because first()
    // and last() need a list that is not empty.
    ASSERT_EQ(header.actionViews().size(), 2);
    EXPECT_EQ(header.actionViews().first(), extra);
    EXPECT_EQ(header.actionViews().last(), header.closeButton());
    header.resize(400, 56);
    header.show();
    QCoreApplication::processEvents();
    EXPECT_LT(extra->geometry().x(), header.closeButton()->geometry().x());

    int confirms = 0;
    SimpleTipsSheet tip(QStringLiteral("Base currency"),
        QStringLiteral("Amounts are converted <b>"), QStringLiteral("Got it"),
        [&](QWidget *) { ++confirms; });
    // The label holds the message escaped, so a tag typed in it shows as characters instead of
    // changing the font.
    EXPECT_TRUE(tip.bodyLabel()->text().contains(QStringLiteral("&lt;b&gt;"))); // plain text
    tip.confirmButton()->button()->click();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(SimpleTipsSheet(QStringLiteral("t"), QStringLiteral("b")).confirmButton(), nullptr);
}

// A dialog of long wrapped sentences is as high as its text at the dialog's width: everything,
// the confirm button included, shows without scrolling (the height was that of the sentences
// laid out wider than the dialog, so the button was cut off at the bottom).
TEST_F(TipsSheetTest, ADialogOfLongSentencesShowsItsButtonWithoutScrolling)
{
    for (const char *language : { "en", "zh" }) {
        SCOPED_TRACE(language);
        // Set before S::current() is read and the sheet is built, so that the texts are in this
        // language.
        languageProvider().set(DisplayLanguage::fromCode(QString::fromLatin1(language)));
        const S &s = S::current();
        auto *sheet = new IndexTipsListSheet(s.coupon(),
            { s.coupon_tips_rules(), s.coupon_eg_1(), s.coupon_eg_2() },
            { .confirmText = s.common_i_see() });
        showSheet(home, sheet);
        ASSERT_EQ(nav->top(), sheet);
        QCoreApplication::processEvents();
        auto *scroll = sheet->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // A maximum of 0 means the content is no taller than the viewport, so nothing is left to
        // scroll.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        // The button's rectangle in viewport coordinates, so that contains() below is true only
        // when all of it is in view.
        const QRect button(sheet->confirmButton()->button()->mapTo(scroll->viewport(), QPoint()),
            sheet->confirmButton()->button()->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(button));
        closeRoute(sheet);
    }
    // The language setting outlives this test, and others expect English, such as the check of the
    // "Close" tooltip above.
    languageProvider().set(DisplayLanguage::fromCode(QStringLiteral("en")));
}
