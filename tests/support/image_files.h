#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

// Small pictures for the image tests, made in memory or written into a folder.
namespace image_files {

// A picture of `size` split into four coloured quarters (so rotations and crops show), with a
// transparent top-left quarter when `alpha` is set.
inline QImage quarters(QSize size, bool alpha = false)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    if (!alpha)
        p.fillRect(0, 0, w, h, QColor(0xE5, 0x39, 0x35)); // red
    p.fillRect(w, 0, size.width() - w, h, QColor(0x1E, 0x88, 0xE5)); // blue
    p.fillRect(0, h, w, size.height() - h, QColor(0x43, 0xA0, 0x47)); // green
    p.fillRect(w, h, size.width() - w, size.height() - h, QColor(0xFD, 0xD8, 0x35)); // yellow
    return image;
}

// `image` encoded as `format` ("png", "jpeg", "webp", "gif" cannot be written by Qt).
inline QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.write(image);
    return buffer.data();
}

inline QString write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

inline QString writePng(
    const QString &folder, const QString &name, QSize size = QSize(64, 48), bool alpha = false)
{
    return write(folder, name, encode(quarters(size, alpha), "png"));
}

// An avatar-like picture of `size`: a head and shoulders in a light tone on `background`.
inline QImage portrait(QSize size, const QColor &background)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background.lighter(165));
    const double w = size.width();
    const double h = size.height();
    p.drawEllipse(QRectF(w * 0.32, h * 0.18, w * 0.36, h * 0.38));
    p.drawEllipse(QRectF(w * 0.12, h * 0.62, w * 0.76, h * 0.7));
    return image;
}

inline QString writePortrait(const QString &folder, const QString &name, const QColor &background,
    QSize size = QSize(128, 128))
{
    return write(folder, name, encode(portrait(size, background), "png"));
}

// A tiny animated-GIF header with one 1x1 frame (Qt reads GIF but cannot write it).
inline QByteArray tinyGif()
{
    return QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000"
                               "010001000002024401003b");
}

inline bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8\xFF");
}

} // namespace image_files
