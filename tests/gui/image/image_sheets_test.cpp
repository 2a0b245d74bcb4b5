// The region sheet and the upload policy sheet.

#include "gui/image/image_location_sheet.h"
#include "gui/image/upload_image_tips_sheet.h"

#include "base/config/image_host_config.h"
#include "base/image/file_upload_processor.h"
#include "gui/kit/buttons.h"
#include "gui/kit/sheet_option_colored_item_widget.h"
#include "gui/kit/tips_sheet.h"

#include "image_views_fixture.h"
#include "support/recording_url_opener.h"

#include <QAbstractButton>
#include <QLabel>

// Each test puts one sheet over the home page, drives its own controls, and checks what happens
// outside it: the stored region with the upload token key, or the opened address and the callback.
TEST_F(ImageViewsTest, TheRegionSheetStoresTheChoiceAndCloses)
{
    struct Case
    {
        bool before;
        bool choose;
    };
    // The first two cases switch the region. The third picks the option that is already marked,
    // which must close the sheet as well.
    for (const Case c : { Case { false, true }, Case { true, false }, Case { false, false } }) {
        ImageHostConfig::updateLocation(c.before);
        auto *sheet = new ImageLocationSheet;
        showSheet(home, sheet);
        EXPECT_EQ(sheet->chinaOption()->isMarked(), !c.before);
        EXPECT_EQ(sheet->overseasOption()->isMarked(), c.before);
        auto *option = c.choose ? sheet->overseasOption() : sheet->chinaOption();
        qobject_cast<QAbstractButton *>(option->card())->click();
        EXPECT_EQ(ImageHostConfig::isOverseas(), c.choose);
        EXPECT_EQ(nav->top(), home);
        // The next upload asks for the token of the chosen region.
        EXPECT_EQ(FileUploadProcessor::tokenKeys().first,
            c.choose ? QStringLiteral("qiniu_upload_token_1xp")
                     : QStringLiteral("qiniu_upload_token_1"));
    }
}

TEST_F(ImageViewsTest, ThePolicySheetOpensItsPageAndRunsTheActionAfterClosing)
{
    RecordingUrlOpener opener;
    bool closedFirst = false;
    // The callback looks at the navigator while it runs, so the flag turns true only if home is on
    // top again by then.
    auto *sheet = new UploadImageTipsSheet([&] { closedFirst = nav->top() == home; });
    showSheet(home, sheet);
    // The link carries just the word "policy"; the address expected below comes from the sheet's
    // constant.
    Q_EMIT sheet->textLabel()->linkActivated(QStringLiteral("policy"));
    ASSERT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(opener.opened().first(), QUrl(UploadImageTipsSheet::kPolicyUrl));
    sheet->gotItButton()->button()->click();
    EXPECT_TRUE(closedFirst);
}
