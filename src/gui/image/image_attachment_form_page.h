#pragma once

#include "base/book/user_session.h"
#include "base/image/file_item.h"
#include "gui/navigation/base_page.h"

class ImagePanelWidget;
class NXAppBar;
class QLabel;
class QAbstractButton;

// A small form that hosts the image panel the way a bill form does (the region entry included):
// the "Images" row with its count, the panel, and "Save", which refuses while an image is still
// uploading and otherwise shows the keys a record would store. It also crops a picture as an
// avatar or a book cover would be (after the upload policy). Reached from the home placeholder's
// app bar, so the attachments can be tried before the bill editor exists.
class ImageAttachmentFormPage : public BasePage
{
    Q_OBJECT
public:
    // `initialItems`: images stored with the record being edited. `session`: whom adding images
    // asks to be signed in.
    explicit ImageAttachmentFormPage(UserSession &session,
        const QList<FileItemPtr> &initialItems = {}, QWidget *parent = nullptr);

    ImagePanelWidget *panel() const { return panel_; }
    // The keys shown after the last save.
    QLabel *keysLabel() const { return keys_; }
    void save();
    // The upload policy, then the file dialog, then the crop page at `width` x `height`.
    void cropPicture(int width, int height);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    NXAppBar *bar_;
    QLabel *rowTitle_;
    ImagePanelWidget *panel_;
    QAbstractButton *saveButton_;
    QAbstractButton *avatarButton_;
    QAbstractButton *coverButton_;
    QLabel *keys_;
    QLabel *cropped_;
};
