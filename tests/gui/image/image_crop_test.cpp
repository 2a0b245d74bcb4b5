// The crop page: cancel gives nothing, a missing area keeps the page open, a save gives a file
// of the target's shape.

#include "gui/image/image_crop_page.h"

#include "base/intl/s.h"
#include "base/utils/when_done.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include "image_views_fixture.h"
#include "support/qt_printers.h"

#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QTest>

// Drives the crop page through the navigator, the way a caller would get a cropped file from it.
// openCrop pushes the page for a result, and its callback stores the value in result and then
// raises closed, so a test waits for closed before it reads result. The picture need not be there
// right after the push, hence the waits for hasImage before a test works on the crop area.
class ImageCropTest : public ImageViewsTest
{
protected:
    // Pushes the page for a result and gives the page and where the result lands.
    ImageCropPage *openCrop(const QString &path, int width, int height)
    {
        auto *page = new ImageCropPage(path, width, height);
        whenDone(nav->pushForResult(page), home, [this](QVariant value) {
            result = value;
            closed = true;
        });
        // Handles what the push has queued before a test looks at the page.
        QCoreApplication::processEvents();
        return page;
    }

    QVariant result;
    bool closed = false;
};

TEST_F(ImageCropTest, CancelGivesNothing)
{
    ImageCropPage *page = openCrop(png(QStringLiteral("a.png")), 720, 720);
    ASSERT_TRUE(spinUntil([&] { return page->cropView()->hasImage(); }));
    nav->pop();
    ASSERT_TRUE(spinUntil([&] { return closed; }));
    // An invalid QVariant is what tells a cancel from a save, which gives the path of a file.
    EXPECT_FALSE(result.isValid());
}

TEST_F(ImageCropTest, TheTipsStayWhiteAndSmallAcrossAThemeChange)
{
    ImageCropPage *page = openCrop(png(QStringLiteral("a.png")), 720, 720);
    // The new theme's style sheet polishes the tips anew: they keep their own style.
    AppTheme::instance().apply(AppTheme::build(true));
    EXPECT_EQ(page->tipsLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(page->tipsLabel()->font().pixelSize(), AppTheme::current().bodySmall.pixelSize);
    AppTheme::instance().apply(AppTheme::build(false));
}

TEST_F(ImageCropTest, WithoutAnAreaTheUserIsToldAndThePageStays)
{
    ImageCropPage *page = openCrop(files.filePath(QStringLiteral("unreadable.png")), 720, 720);
    // There is no picture to wait for, so the load gets a fixed 100 ms to fail before the area is
    // looked at.
    spinFor(100);
    EXPECT_FALSE(page->cropView()->area());
    page->save();
    EXPECT_EQ(api.toasts.messages(), QStringList({ S::current().image_crop_failed() }));
    EXPECT_TRUE(handled.reports().isEmpty()); // a missing area is no error to report
    EXPECT_EQ(nav->top(), page);
    EXPECT_FALSE(closed);
}

TEST_F(ImageCropTest, SavingGivesAFileOfTheTargetShape)
{
    struct Case
    {
        int width;
        int height;
    };
    for (const Case c : { Case { 720, 720 }, Case { 1080, 435 } }) {
        SCOPED_TRACE(c.width);
        // Lowered for each case: left true by the first, it would end the second wait at once and
        // the old result would be checked again.
        closed = false;
        ImageCropPage *page
            = openCrop(png(QStringLiteral("photo.png"), QSize(1600, 1200)), c.width, c.height);
        ASSERT_TRUE(spinUntil([&] { return page->cropView()->hasImage(); }));
        const QRectF frame = page->cropView()->frameRect();
        EXPECT_NEAR(frame.width() / frame.height(), double(c.width) / c.height, 0.01);
        // Changes the area first, so the shape is checked on one the user has zoomed and moved.
        page->cropView()->zoomBy(1.5);
        page->cropView()->moveBy(QPointF(-40, 25));
        page->save();
        ASSERT_TRUE(spinUntil([&] { return closed; }));
        ASSERT_TRUE(result.isValid());
        const QSize cut = QImageReader(result.toString()).size();
        EXPECT_NEAR(double(cut.width()) / cut.height(), double(c.width) / c.height, 0.02);
        // The width may fall short of the target but passes it by 2 pixels at most: 722 or 1082
        // here.
        EXPECT_LE(cut.width(), c.width + 2);
        EXPECT_TRUE(api.toasts.messages().isEmpty());
    }
}
