#pragma once

#include "base/book/user_session.h"
#include "base/image/image_panel_state.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class ImageItemWidget;
class QLabel;
class QVBoxLayout;

// The image attachments of a form: a grid of up to 6 tiles with an add tile (`ImagePanelState`
// holds the rules). Picked files join the process-wide upload queue at once; each tile follows
// its upload through the queue's reports; a click opens the preview, a long press the upload
// log; removing a tile never stops its upload. Under the grid: the region entry (when the host
// asks for it and the device may be abroad) or, from 2 images on, the maximum-count hint.
//
// A host reads `isImagePrepared` before saving (false: the toast "Image is still uploading") and
// stores `getImageKeys`. Adding images asks the host's `session` for a sign-in first. When the
// panel goes (its form closed), the pictures it queued that are still waiting for their upload
// to start leave the queue unsent (`FileUploadProcessor::dropWaiting`): no record holds them.
class ImagePanelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePanelWidget(UserSession &session, const QList<FileItemPtr> &initialItems = {},
        bool locationEntry = false, QWidget *parent = nullptr);
    ~ImagePanelWidget() override;

    const ImagePanelState &state() const { return state_; }
    std::optional<QStringList> getImageKeys() const { return state_.getImageKeys(); }
    bool isImagePrepared() const { return state_.isImagePrepared(); }
    // Empties the panel; queued uploads go on.
    void clearImages();

    // The add tile's action: the sign-in check, the file dialog, then `processImage`.
    void startChooseImage();
    // Adds the first files that fit and gives the new items to the upload queue.
    void processImage(const QStringList &files);

    // Views (tests and screenshots).
    ImageItemWidget *tileAt(int index) const;
    QWidget *addTile() const { return addTile_; }
    int placeholderCount() const;
    QLabel *footer() const { return footer_; }
    ImagePanelState::Footer footerKind() const { return footerKind_; }

    // The tile size: 72 on the phone layout, else 120; the corner radius 8 or 16.
    static int getImageItemSize(const QWidget *context);
    static int getImageCorner(const QWidget *context);
    // The file dialog failed: toast "Failed to pick the image", the error to the crash reporter.
    static void onNoImagePermission(const QString &error);
    // The host form row's indicator: the image count ("3", "3张") in the hint style at 14 followed
    // by the arrow, or the arrow alone; it follows the panel.
    static QWidget *buildImageIndicator(ImagePanelWidget *panel, bool arrowOnly);

Q_SIGNALS:
    // The items changed (added, removed, cleared).
    void itemsChanged();
    // The panel was shown or hidden.
    void shownChanged();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onStatus(const FileItemPtr &item);
    void openPreview(const FileItemPtr &item);
    void removeItem(const FileItemPtr &item);
    void relayout();
    void retranslate();
    ImageItemWidget *tileFor(const FileItemPtr &item);

    ImagePanelState state_;
    bool locationEntry_;
    UserSession &session_;
    QVBoxLayout *grid_;
    QWidget *rows_;
    QWidget *addTile_ = nullptr;
    QList<QWidget *> placeholders_;
    QHash<const FileItem *, QPointer<ImageItemWidget>> tiles_;
    // Every item this panel gave to the upload queue, removed tiles too.
    QList<FileItemPtr> queued_;
    QLabel *footer_;
    ImagePanelState::Footer footerKind_ = ImagePanelState::Footer::None;
    int tileSize_ = 0;
};
