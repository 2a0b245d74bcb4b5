/*
 * Hosts the image panel in a scrolling form column and offers two crops of a picked picture.
 * Saving asks the panel whether it is ready and writes its keys into a label. Cropping runs as a
 * chain of callbacks, from the tips sheet through the file dialog and the crop page to the preview
 * label, and each step can end it early. Labels and buttons start without text, which retranslate
 * fills in.
 */
#include "gui/image/image_attachment_form_page.h"

#include "base/intl/s.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/image/image_crop_page.h"
#include "gui/image/image_file_dialogs.h"
#include "gui/image/image_panel_widget.h"
#include "gui/image/upload_image_tips_sheet.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/buttons.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// The widgets in the initialiser list are made without this page as parent; the layouts below take
// them in, and through these they come to belong to the page.
ImageAttachmentFormPage::ImageAttachmentFormPage(
    UserSession &session, const QList<FileItemPtr> &initialItems, QWidget *parent)
    : BasePage(parent)
    , bar_(NXAppBar::build(QString()))
    , rowTitle_(new QLabel)
    , panel_(new ImagePanelWidget(session, initialItems, /*locationEntry=*/true, nullptr))
    , saveButton_(new NXButtonCommon(QString(), [this] { save(); }))
    , avatarButton_(new NXSecondaryButton(
          QString(), [this] { cropPicture(720, 720); }, true))
    , coverButton_(new NXSecondaryButton(
          QString(), [this] { cropPicture(1080, 435); }, true))
    , keys_(new QLabel)
    , cropped_(new QLabel)
{
    // A form column of a readable width, centred on wide windows.
    auto *content = new QWidget;
    content->setMaximumWidth(560);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->addWidget(rowTitle_);
    row->addStretch(1);
    row->addWidget(ImagePanelWidget::buildImageIndicator(panel_, false));
    column->addLayout(row);
    column->addWidget(panel_);
    column->addSpacing(24);
    column->addWidget(saveButton_);
    column->addSpacing(12);
    keys_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    keys_->setWordWrap(true);
    keys_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    column->addWidget(keys_);
    column->addSpacing(24);
    auto *crop = new QHBoxLayout;
    crop->setSpacing(8);
    crop->addWidget(avatarButton_);
    crop->addWidget(coverButton_);
    crop->addStretch(1);
    column->addLayout(crop);
    column->addSpacing(12);
    column->addWidget(cropped_, 0, Qt::AlignLeft);
    column->addStretch(1);

    auto *centre = new QWidget;
    auto *centred = new QHBoxLayout(centre);
    centred->setContentsMargins(0, 0, 0, 0);
    // Spare width is split evenly round the column's limit of 560: in an area 1000 wide, 220 stays
    // free on each side.
    centred->addWidget(content);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the column follow the width of the view; otherwise it would keep its own size, and
    // neither the wrapping nor the centring would adapt to the window.
    scroll->setWidgetResizable(true);
    scroll->setWidget(centre);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll, 1);
}

void ImageAttachmentFormPage::save()
{
    // Comes before anything is written, so a refused save leaves the keys of the last successful
    // one on show.
    if (!panel_->isImagePrepared()) {
        toast(S::current().bill_image_is_uploading());
        return;
    }
    // Keys appear one to a line. When the panel returns no list the label is emptied, and the save
    // still reports success.
    const std::optional<QStringList> keys = panel_->getImageKeys();
    keys_->setText(keys ? keys->join(QLatin1Char('\n')) : QString());
    toast(S::current().common_success());
}

// The two sizes set both the frame's shape and the target size: 720 x 720 is a square, 1080 x 435
// a strip of about 2.48 to 1. They are captured by value because the sheet's callback can run
// after this method has returned.
void ImageAttachmentFormPage::cropPicture(int width, int height)
{
    showSheet(this, new UploadImageTipsSheet([this, width, height] {
        const std::optional<QString> path = ImageFileDialogs::current().pickImage(window());
        if (!path)
            return;
        whenDone(gotoPageForResult(this, new ImageCropPage(*path, width, height)), this,
            [this](QVariant result) {
                // The crop page's cancel button closes it without a result, which arrives here as
                // an invalid value; the earlier preview then stays. A finished crop brings the
                // path of the cut file.
                if (!result.isValid())
                    return;
                const QImage cut(result.toString());
                // Fits the preview into 240 x 240 and keeps its shape: a cut of 1080 x 435 becomes
                // 240 x 96. A smaller cut is enlarged to the same box.
                cropped_->setPixmap(QPixmap::fromImage(
                    cut.scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            });
    }));
}

void ImageAttachmentFormPage::retranslate()
{
    bar_->setTitle(S::current().bill_image_title());
    rowTitle_->setText(S::current().image());
    saveButton_->setText(S::current().common_save());
    avatarButton_->setText(S::current().avatar());
    coverButton_->setText(S::current().book_item_cover());
}

void ImageAttachmentFormPage::applyTheme()
{
    styleText(rowTitle_, AppTheme::current().bodyMedium);
    TextStyle keys = AppTheme::current().bodySmall;
    // Only the colour is set, so the fixed-width font from the constructor stays in force.
    keys_->setStyleSheet(QStringLiteral("color: %1").arg(keys.color.name()));
}
