#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A box of `width` x `height` filled by the picture at `url`, scaled to cover it (what
// overflows is cropped). The address is a packaged picture ("assets/..."), a vector picture on
// the internet (".svg") or any other picture on the internet, through `NetworkImageCache`.
// Until the picture is there (or when it cannot be loaded) the box stays empty; a holder that
// would rather not show an empty box calls `hideWhenFailed` (or watches `hasFailed` and
// `loadFailed`), or names a glyph to draw in its place (`setFallbackGlyph`).
class NetworkImageWrapper : public QWidget
{
    Q_OBJECT
public:
    NetworkImageWrapper(const QString &url, int width, int height, QWidget *parent = nullptr);

    const QString &url() const { return url_; }
    // The picture shown, null while none.
    const QImage &image() const { return image_; }
    // True once the picture is known not to load (also at once, when it failed before in this
    // run); `loadFailed` tells when that happens later.
    bool hasFailed() const { return failed_; }
    // From now on the box hides itself once its picture is known not to load (at once when that
    // is known already), so that its layout closes up rather than keep an empty box.
    void hideWhenFailed();
    // Once the picture is known not to load, the box shows the glyph `glyph` of the icon font
    // (`Icons`) in `color` instead, so that it is never an empty box.
    void setFallbackGlyph(const QString &glyph, const QColor &color);
    // Whether the fallback glyph is drawn now.
    bool showsFallback() const { return failed_ && !fallbackGlyph_.isEmpty(); }
    // Shows the picture inside the largest circle that fits (round icons); off by default.
    void setClipOval(bool clip);
    bool clipsOval() const { return clipOval_; }
    QSize sizeHint() const override;

    // Draws `image` over `target`, scaled to cover it and cropped (the list rows draw this way).
    static void paintCover(QPainter *painter, const QRectF &target, const QImage &image);

Q_SIGNALS:
    void loadFailed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString url_;
    QSize size_;
    QImage image_;
    bool clipOval_ = false;
    bool failed_ = false;
    QString fallbackGlyph_;
    QColor fallbackColor_;
};
