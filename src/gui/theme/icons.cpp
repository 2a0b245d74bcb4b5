/*
 * Draws icons as text: a glyph's name is written in the icon font, whose ligatures turn it into a
 * picture. Painting and font requests go through `load`, which registers the font once per process
 * and keeps its family name in a file-wide variable. `icon` wraps the same drawing in an icon
 * engine, so a `QIcon` is painted afresh at the size and scale asked for.
 */
#include "gui/theme/icons.h"

#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

// The icon font is compiled into the program (src/CMakeLists.txt finds it at configure time).
// Resources of a static library are registered by hand, outside any namespace.
static void registerIconFontResource()
{
    Q_INIT_RESOURCE(icon_font);
}

namespace {

const char *const kFontResource = ":/fonts/MaterialIcons-Regular.ttf";

QString gFamily;
bool gLoaded = false;

class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(QString name, QColor color, QColor disabled)
        : name_(std::move(name))
        , color_(std::move(color))
        , disabled_(std::move(disabled))
    {
        // The default `disabledColor` is an invalid `QColor`, which selects the faded one: a
        // `color` at alpha 1.0 gives 0.38, one at 0.5 gives 0.19.
        if (!disabled_.isValid()) {
            disabled_ = color_;
            disabled_.setAlphaF(color_.alphaF() * 0.38);
        }
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        Icons::paint(painter, rect, name_, mode == QIcon::Disabled ? disabled_ : color_);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The pixmap is sized in device pixels while painting stays in logical ones: 24 x 24 at
        // scale 2 allocates 48 x 48, and the ratio set next lets the 24 x 24 rectangle fill it.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // `disabled_` is already resolved and valid here, so the copy does not fade it a second time.
    QIconEngine *clone() const override { return new GlyphIconEngine(name_, color_, disabled_); }
    QString key() const override { return QStringLiteral("nelvox-glyph"); }

private:
    QString name_;
    QColor color_;
    QColor disabled_;
};

} // namespace

bool Icons::load()
{
    if (gLoaded)
        return !gFamily.isEmpty();
    // Set before the attempt, so a failed load is neither repeated nor warned about again; later
    // calls answer false from the empty family.
    gLoaded = true;
    registerIconFontResource();
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontResource));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        gFamily = families.first();
    else
        qWarning("The icon font compiled into the program could not be loaded.");
    return !gFamily.isEmpty();
}

bool Icons::available()
{
    return load();
}

QFont Icons::font(int pixelSize)
{
    load();
    QFont f(gFamily);
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void Icons::paint(QPainter *painter, const QRectF &rect, const QString &name, const QColor &color)
{
    if (!available() || rect.isEmpty())
        return;
    // The fraction is cut off: a 24 x 18.5 rectangle gives an 18 pixel glyph, which still fits the
    // shorter side.
    const int size = static_cast<int>(std::min(rect.width(), rect.height()));
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(font(size));
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, name);
    painter->restore();
}

QIcon Icons::icon(const QString &name, const QColor &color, const QColor &disabledColor)
{
    return QIcon(new GlyphIconEngine(name, color, disabledColor));
}
