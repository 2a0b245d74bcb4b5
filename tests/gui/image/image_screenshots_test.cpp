// Renders the image attachments offscreen in both themes and both languages, with the fonts the
// program sets at start-up: the form with the panel's tiles in every state, the preview, and the
// sheets and the crop page. With NELVOX_SCREENSHOTS_DIR set the images are written there
// (docs/screenshots, image_*.png).

#include "base/book/user_session.h"
#include "gui/image/file_upload_log_sheet.h"
#include "gui/image/image_attachment_form_page.h"
#include "gui/image/image_crop_page.h"
#include "gui/image/image_gallery_view.h"
#include "gui/image/image_item_widget.h"
#include "gui/image/image_location_sheet.h"
#include "gui/image/image_panel_widget.h"
#include "gui/image/image_preview_page.h"
#include "gui/image/upload_image_tips_sheet.h"

#include "base/image/file_upload_log.h"
#include "base/intl/display_language.h"
#include "base/utils/clock.h"

#include "image_views_fixture.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/shown_texts.h"
#include "support/widget_screenshot.h"

#include <QUuid>

// Draws its own pictures, shows them in the form, the preview, the sheets and the crop page, and
// renders the whole navigator to PNG files. localPhoto and onHost give a picture by way of a file
// or of the fake host, and tilesInEveryState mixes both into one list for the form. Since shoot
// renders whatever is there at that moment, the tests first wait for the pictures, with
// picturesShown for the tiles. Theme and language belong to the whole application, so both tests
// end by setting the light theme and English again.
class ImageScreenshots : public ImageViewsTest
{
protected:
    QString dir() const { return screenshotDir(temp.path()); }

    // A photo-like picture: sky, sun, hills.
    QByteArray landscape(QSize size, QColor sky)
    {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(0, 0, 0, size.height());
        gradient.setColorAt(0, sky.lighter(130));
        gradient.setColorAt(1, sky);
        // A new QImage has uninitialised pixels. The gradient covers all of them, so the picture
        // is the same on every run.
        p.fillRect(image.rect(), gradient);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xD5, 0x4F));
        // Both radii come from the height, which keeps the sun round. At 800 by 600 its centre is
        // (576, 180) and its radius 72.
        p.drawEllipse(QPointF(size.width() * 0.72, size.height() * 0.3), size.height() * 0.12,
            size.height() * 0.12);
        p.setBrush(QColor(0x43, 0xA0, 0x47));
        QPolygonF hills;
        // Runs from the bottom left corner up the left edge, along the ridge and down to the
        // bottom right corner; drawPolygon closes it along the bottom. At a height of 600 the
        // ridge passes through y = 420, 300, 432 and 360.
        hills << QPointF(0, size.height()) << QPointF(0, size.height() * 0.7)
              << QPointF(size.width() * 0.35, size.height() * 0.5)
              << QPointF(size.width() * 0.7, size.height() * 0.72)
              << QPointF(size.width(), size.height() * 0.6) << QPointF(size.width(), size.height());
        p.drawPolygon(hills);
        // The painter has to let go of the image before its pixels are read for encoding.
        p.end();
        return image_files::encode(image, "jpeg", 90);
    }

    QString localPhoto(const QString &name, QColor sky)
    {
        return image_files::write(files.path(), name, landscape(QSize(800, 600), sky));
    }

    FileItemPtr onHost(QColor sky)
    {
        // A new key on each call, so every round loads its own picture and not one cached in the
        // round before.
        const QString key = QUuid::createUuid().toString(QUuid::Id128);
        cloud.putImage(key, landscape(QSize(800, 600), sky));
        return FileItem::forKey(key);
    }

    // One tile in each state.
    QList<FileItemPtr> tilesInEveryState()
    {
        FileItemPtr done = onHost(QColor(0x42, 0x8B, 0xCA));
        done->status = FileItem::Status::Done;
        FileItemPtr uploading
            = FileItem::forFile(localPhoto("uploading.jpg", QColor(0xEF, 0x8A, 0x62)));
        // No picture is put on the host under this key, so the tile can only show its file.
        uploading->fileKey = QStringLiteral("uploading-key");
        uploading->status = FileItem::Status::Uploading;
        // Keeps the status forFile gives it; the first test expects the progress circle on this
        // tile.
        FileItemPtr waiting
            = FileItem::forFile(localPhoto("waiting.jpg", QColor(0x7E, 0x57, 0xC2)));
        FileItemPtr failed = FileItem::forFile(localPhoto("failed.jpg", QColor(0x26, 0xA6, 0x9A)));
        failed->status = FileItem::Status::Failed;
        // With neither path nor key this tile never gets a picture. It comes last, so that the
        // tests can wait for the first four tiles and leave it out.
        FileItemPtr broken = std::make_shared<FileItem>();
        return { done, uploading, waiting, failed, broken };
    }

    // Looks at the first count tiles only. One without a picture among them makes the wait run out
    // and the result false.
    bool picturesShown(ImagePanelWidget *panel, int count)
    {
        return spinUntil([&] {
            for (int i = 0; i < count; ++i)
                if (!panel->tileAt(i)->hasPicture())
                    return false;
            return true;
        });
    }

    void shoot(const QString &name, bool dark)
    {
        // Handles the events queued by the last push or pop, so the render does not show the state
        // before them.
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        // The render has twice the widget's size on each side: a navigator of 1000 by 700 gives
        // 2000 by 1400.
        EXPECT_EQ(image.size(), nav->size() * 2) << name.toStdString();
        const double light = meanLightness(image);
        // The preview and the crop page are black in both themes.
        if (!name.startsWith(QLatin1String("image_preview"))
            && !name.startsWith(QLatin1String("image_crop"))) {
            // Shows that the theme reached the widgets: a dark shot must stay below 0.35 and a
            // light one above 0.6, so a value between the two fails either way.
            EXPECT_TRUE(dark ? light < 0.35 : light > 0.6) << name.toStdString() << " " << light;
        }
        EXPECT_TRUE(
            saveWidgetScreenshot(nav, dir() + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Handed to screenshotDir for runs that name no directory of their own. It is deleted with its
    // contents when the test ends.
    QTemporaryDir temp;
    ApplicationFontScope fonts;
    // A clock that stands still: an uploading tile's ring is drawn at the same angle on every
    // run, and the upload log's steps carry the same moments.
    FakeClock clock { localSeconds(2024, 3, 15, 14, 25, 10) * 1000 };
};

TEST_F(ImageScreenshots, PanelAndPreviewInBothThemesAndLanguages)
{
    nav->resize(1000, 700);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const QString suffix = look.suffix();

        auto *form = new ImageAttachmentFormPage(UserSession::app(), tilesInEveryState());
        nav->push(form);
        ASSERT_TRUE(picturesShown(form->panel(), 4));
        EXPECT_TRUE(form->panel()->tileAt(2)->showsProgress());
        EXPECT_TRUE(form->panel()->tileAt(3)->showsFailedMark());
        EXPECT_EQ(form->panel()->tileAt(4)->source(), ImageItemWidget::Source::None);
        shoot(QStringLiteral("image_panel_") + suffix, look.dark);

        const QList<FileItemPtr> gallery = {
            FileItem::forFile(localPhoto("g1.jpg", QColor(0xEF, 0x8A, 0x62))),
            onHost(QColor(0x42, 0x8B, 0xCA)),
            FileItem::forFile(localPhoto("g3.jpg", QColor(0x7E, 0x57, 0xC2))),
        };
        ImagePreviewPage::open(form, gallery, 1);
        auto *preview = qobject_cast<ImagePreviewPage *>(nav->top());
        ASSERT_TRUE(preview);
        // The large picture and the three thumbnails are waited for separately, since a page that
        // is already shown says nothing about the squares below it.
        ASSERT_TRUE(spinUntil([&] {
            return preview->gallery()->page(1)->state() == GalleryPage::State::Shown
                && preview->thumbnails()->hasPicture(0) && preview->thumbnails()->hasPicture(1)
                && preview->thumbnails()->hasPicture(2);
        }));
        shoot(QStringLiteral("image_preview_") + suffix, look.dark);
        // Takes the preview and the form off together, and flushDeletes then carries out their
        // pending deletion, so no widget of this round is left when the look changes.
        nav->popToFirst();
        flushDeletes();
    });
    AppTheme::instance().apply(AppTheme::build(false));
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(ImageScreenshots, SheetsAndCropPage)
{
    nav->resize(1000, 700);
    struct Shot
    {
        bool dark;
        QString lang;
    };
    for (const Shot &shot :
        { Shot { false, QStringLiteral("en") }, Shot { true, QStringLiteral("zh") } }) {
        // Set before the form is made, so that the form, the sheets and the crop page are all
        // built in this theme and language.
        AppTheme::instance().apply(AppTheme::build(shot.dark));
        languageProvider().set(DisplayLanguage::fromCode(shot.lang));
        // Gives light_en for the first round and dark_zh for the second.
        const QString suffix
            = (shot.dark ? QStringLiteral("dark_") : QStringLiteral("light_")) + shot.lang;
        auto *form = new ImageAttachmentFormPage(UserSession::app(), tilesInEveryState());
        nav->push(form);
        ASSERT_TRUE(picturesShown(form->panel(), 4));

        showSheet(form, new ImageLocationSheet, { .showAsDialog = true });
        shoot(QStringLiteral("image_location_sheet_") + suffix, shot.dark);
        // Each sheet goes before the next one is shown, so a shot has one sheet over the form and
        // not a stack of them.
        nav->pop();

        showSheet(form, new UploadImageTipsSheet({}), { .showAsDialog = true });
        shoot(QStringLiteral("image_upload_tips_") + suffix, shot.dark);
        nav->pop();

        // The log's steps carry the moment they were noted: the fixed clock's.
        clock.setWall(localSeconds(2024, 3, 15, 14, 25, 10) * 1000);
        auto log = std::make_shared<FileUploadLog>();
        log->addStep(
            QStringLiteral("预处理图片 source-size: 2483220 /home/me/Pictures/receipt.jpg"));
        log->addStep(
            QStringLiteral("预处理图片完成 = 412876 /tmp/nelvox-upload-a1B2c3/Xk29Qa0m_nxtmp.jpg"));
        log->addStep(
            QStringLiteral("开始上传图片:uploadPath=/tmp/nelvox-upload-a1B2c3/Xk29Qa0m_nxtmp.jpg"));
        log->addStep(QStringLiteral("上传状态变更：status=Request"));
        // The fractions are added as ready text, so no number formatting has a part in these four
        // steps.
        for (const char *fraction : { "0.25", "0.5", "0.75", "1" })
            log->addStep(QStringLiteral("上传进度: ") + QLatin1String(fraction));
        log->addStep(QStringLiteral("上传状态变更：status=Success"));
        // The key in this response returns as fileKey in the last step, and the path there is the
        // one from the second step, so the steps read as a single upload.
        log->addStep(
            QStringLiteral("文件上传完毕，原始响应数据 "
                           "{\"hash\":\"Fh412876\",\"key\":\"0f4c2e8d9b7a4c1e8f3d2b6a5c4e3f21\"}"));
        log->addStep(
            QStringLiteral("上传完成！result=true,耗时=842 file=file-item-info:type=1; status=4; "
                           "percent=1; fileKey=0f4c2e8d9b7a4c1e8f3d2b6a5c4e3f21; "
                           "path=/tmp/nelvox-upload-a1B2c3/Xk29Qa0m_nxtmp.jpg"));
        showSheet(
            form, new FileUploadLogSheet(log), { .isFullHeight = true, .showAsDialog = true });
        // The sheet may not have its lines the moment it opens, so it gets 50 ms before it is
        // rendered.
        spinFor(50);
        {
            // The steps are the upload's diagnostic record, written as the upload writes them (its
            // error line also goes to the user log sent to the service), in every language.
            const AllowedHanTexts steps(
                { QStringLiteral("预处理图片完成"), QStringLiteral("预处理图片"),
                    QStringLiteral("开始上传图片"), QStringLiteral("上传状态变更："),
                    QStringLiteral("上传进度"), QStringLiteral("文件上传完毕，原始响应数据"),
                    QStringLiteral("上传完成！"), QStringLiteral("耗时") });
            // steps lives only to the end of this block, so its texts are let through for this
            // shot and not for the crop page after it.
            shoot(QStringLiteral("image_upload_log_") + suffix, shot.dark);
        }
        nav->pop();

        // The photo is 800 by 600, a ratio of 1.33, and the target's ratio is about 2.48, so the
        // frame cannot take in the whole picture.
        auto *crop = new ImageCropPage(localPhoto("crop.jpg", QColor(0x42, 0x8B, 0xCA)), 1080, 435);
        nav->push(crop);
        ASSERT_TRUE(spinUntil([&] { return crop->cropView()->hasImage(); }));
        shoot(QStringLiteral("image_crop_") + suffix, shot.dark);
        nav->popToFirst();
        flushDeletes();
    }
    AppTheme::instance().apply(AppTheme::build(false));
    languageProvider().set(QLocale(QLocale::English));
}
