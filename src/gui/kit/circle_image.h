#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <functional>

// A circle of `background` holding, at 0.6 of its size: the icon glyph when given; else the
// placeholder text (bold) when there is no image address; else the image, tinted with
// `foreground`, or, with an invalid `foreground`, a photo filling the whole circle (avatars).
// Category icons use it with the category's first character as placeholder.
class CircleImage : public QWidget
{
    Q_OBJECT
public:
    // Loads the image at an address and hands it back; the default reads local files and
    // resources at once and anything else through the network image cache (tests replace it).
    using ImageLoader = std::function<void(
        const QString &address, QObject *context, std::function<void(const QImage &)> done)>;
    static void setImageLoader(ImageLoader loader);

    CircleImage(int size, const QColor &background, const QString &imageAddress,
        const QColor &foreground, const QString &iconGlyph = {}, const QString &placeHolder = {},
        QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int size_;
    QColor background_;
    QString address_;
    QColor foreground_;
    QString glyph_;
    QString placeHolder_;
    QImage image_;
};
CircleImage *buildCircleImage(int size, const QColor &background, const QString &imageAddress,
    const QColor &foreground, const QString &iconGlyph = {}, const QString &placeHolder = {});
