// The test form of the image attachments, reached from the home placeholder's app bar: it saves
// only once every image has its key, and shows the keys a record would store.

#include "gui/image/image_attachment_form_page.h"
#include "gui/image/image_panel_widget.h"
#include "gui/kit/app_bar.h"
#include "gui/shell/placeholder_pages.h"

#include "base/intl/s.h"

#include "image_views_fixture.h"
#include "support/qt_printers.h"

#include <QAbstractButton>
#include <QLabel>

TEST_F(ImageViewsTest, TheHomeBarOpensTheFormWhichSavesOnlyPreparedImages)
{
    auto *homePage = new HomePlaceholderPage;
    nav->replace(homePage);
    auto *entry = qobject_cast<QAbstractButton *>(homePage->imagesEntry());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->toolTip(), S::current().bill_image_title());
    entry->click();
    auto *form = qobject_cast<ImageAttachmentFormPage *>(nav->top());
    ASSERT_TRUE(form);

    cloud.delayUploads(200);
    dialogs.picked = { { image_files::writePng(files.path(), QStringLiteral("a.png")) }, {} };
    form->panel()->startChooseImage();
    form->save();
    EXPECT_EQ(api.toasts.messages(), QStringList({ S::current().bill_image_is_uploading() }));
    EXPECT_TRUE(form->keysLabel()->text().isEmpty());

    const FileItemPtr item = form->panel()->state().items().first();
    ASSERT_TRUE(spinUntil([&] { return !item->fileKey.isEmpty(); }));
    form->save();
    EXPECT_EQ(form->keysLabel()->text(), item->fileKey);
    EXPECT_EQ(api.toasts.messages().last(), S::current().common_success());
}
