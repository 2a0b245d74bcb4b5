#pragma once

#include "gui/navigation/base_page.h"

#include <QImage>
#include <QRectF>

#include <optional>

class NXAppBar;
class QLabel;

// The crop view: the picture under a frame of a fixed aspect ratio in the middle of the view.
// The picture is moved by dragging and zoomed with the mouse wheel from "covers the frame" up to
// twice that; it always covers the frame. No grid.
class CropView : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMaxZoom = 2.0;

    explicit CropView(double aspectRatio, QWidget *parent = nullptr);

    // The picture as shown (any resolution of the picked file, upright).
    void setImage(QImage image);
    bool hasImage() const { return !image_.isNull(); }

    // The chosen part in fractions of the picture; none while there is no picture.
    std::optional<QRectF> area() const;
    // The share of the picture the frame covers along its shorter side (the sample taken for the
    // crop is the target size divided by it); 0 without a picture.
    double scale() const;

    QRectF frameRect() const;
    double zoom() const { return zoom_; }
    void zoomBy(double factor);
    // Moves the picture by `delta` logical pixels (as a drag does).
    void moveBy(QPointF delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The picture's place in the view.
    QRectF pictureRect() const;
    double coverScale() const;
    void clampPan();

    double aspect_;
    QImage image_;
    double zoom_ = 1.0;
    QPointF pan_;
    QPointF lastDrag_;
};

// Cuts a picked picture to a target size's aspect ratio before it is uploaded (avatars 720 x 720,
// book covers 1080 x 435). The opener awaits the page (`gotoPageForResult`) and gets the path of
// the cropped JPEG file, or an invalid value when the user cancelled.
class ImageCropPage : public BasePage
{
    Q_OBJECT
public:
    ImageCropPage(QString path, int targetWidth, int targetHeight, QWidget *parent = nullptr);

    CropView *cropView() const { return view_; }
    QLabel *tipsLabel() const { return tips_; }
    // Samples and crops the chosen part (`_onSaveImage`); on success the page closes with the
    // new file, else "Failed to crop the image, please try again" and the page stays.
    void save();
    bool isSaving() const { return saving_; }

protected:
    void onStart() override;
    void retranslate() override;
    // A new theme re-polishes the tips: their own style is given again.
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void failCrop(const QString &error);

    QString path_;
    int targetWidth_;
    int targetHeight_;
    NXAppBar *bar_;
    QWidget *cancel_;
    CropView *view_;
    QLabel *tips_;
    bool saving_ = false;
};
