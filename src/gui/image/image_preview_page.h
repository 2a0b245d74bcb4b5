#pragma once

#include "base/image/file_item.h"
#include "gui/navigation/base_page.h"

class ImageGalleryView;
class ImageThumbnailStrip;
class NXAppBar;
class QAbstractButton;

// The attached pictures full size, one page each, over a black page: a close button, "Save"
// for a picture with a remote copy (it is saved from the disk cache, downloading it when it is
// not there), the zoomable gallery and, from 2 pictures on, the thumbnails. A click on the
// picture or Escape closes it; a double click shows the picture's download log.
class ImagePreviewPage : public BasePage
{
    Q_OBJECT
public:
    ImagePreviewPage(const QList<FileItemPtr> &items, int initialIndex, QWidget *parent = nullptr);

    // Pushes the preview over the window of `context`, starting at `index`.
    static void open(QWidget *context, const QList<FileItemPtr> &items, int index);

    int currentIndex() const;
    ImageGalleryView *gallery() const { return gallery_; }
    // Null with fewer than 2 pictures.
    ImageThumbnailStrip *thumbnails() const { return thumbnails_; }
    QWidget *saveButton() const { return save_; }

    // Saves the shown picture to a file the user chooses (`_saveImage`).
    void saveImage();
    // Opens the download log of page `index` in a dialog.
    void showLoadLog(int index);

protected:
    void onStart() override;
    void retranslate() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void onPageChanged(int index);

    QList<FileItemPtr> items_;
    NXAppBar *bar_;
    QWidget *save_;
    ImageGalleryView *gallery_;
    ImageThumbnailStrip *thumbnails_ = nullptr;
};
