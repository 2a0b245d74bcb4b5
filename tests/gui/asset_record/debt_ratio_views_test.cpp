/*
 * Checks the sheet of debt ratio levels and the label for a single level against the data
 * DebtRatio supplies. The card texts are compared with DebtRatio::getLevels() at run time, so
 * rewording a level leaves that test valid, while the label test pins the text and colour for 0.8.
 */
#include "gui/asset_record/debt_ratio_label.h"
#include "gui/asset_record/debt_ratio_sheet.h"

#include "gui/kit/decoration.h"
#include "support/kit_fixture.h"
#include "support/texts_language_scope.h"

#include <QLabel>

namespace {

class DebtRatioViewsTest : public KitWindowTest
{
protected:
    // The expected titles and names are English literals; as a member this holds the language for
    // the whole test.
    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

// Every level in order, each card with its name, range and advice; the current ratio marks none.
TEST_F(DebtRatioViewsTest, TheSheetListsEveryLevelAndCloses)
{
    auto *sheet = new DebtRatioSheet;
    EXPECT_EQ(sheet->header()->titleLabel()->text(), QStringLiteral("Debt Ratio"));
    EXPECT_EQ(sheet->confirmButton(), nullptr);
    EXPECT_EQ(sheet->cancelButton(), nullptr);
    const QList<DebtRatio> levels = DebtRatio::getLevels();
    // An ASSERT, since the loop indexes rows() by the positions of levels.
    ASSERT_EQ(sheet->rows().size(), levels.size());
    for (qsizetype i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(i);
        auto *card = sheet->rows()[i]->findChild<DebtRatioLevelCard *>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->nameLabel()->text(), levels[i].name);
        EXPECT_EQ(card->rangeLabel()->text(), levels[i].range);
        EXPECT_EQ(card->hintLabel()->text(), levels[i].hint);
    }
    showSheet(home, sheet);
    // The home page and the sheet on it; closing leaves the home page alone.
    ASSERT_EQ(nav->depth(), 2);
    sheet->header()->closeButton()->click();
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(DebtRatioViewsTest, TheLabelShowsTheLevelInItsColour)
{
    const DebtRatio level = DebtRatio::getLevel(0.8);
    DebtRatioLabel label(level);
    EXPECT_EQ(label.text(), QStringLiteral("High Risk"));
    // One colour twice: at 0.15 opacity here, at full strength for the text.
    EXPECT_EQ(label.color(), withOpacity(QColor(0xFF, 0x87, 0x87), 0.15));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xFF, 0x87, 0x87));
    EXPECT_TRUE(label.font().bold());
}
