/*
 * Turns theme values and a few options into colours, corner shapes, fonts and small self-painted
 * widgets. Corner options become radii, radii become a path, and a card background fills and
 * outlines that path inside a frame's paint event. Dividers, input borders, the progress track and
 * the add button read the theme while painting, so a repaint is enough for them to follow a
 * switch. The builders that make widgets return them without a parent, so the caller has to place
 * them. The image loader is the one shared variable: install it before making circle images, which
 * ask it only while being constructed.
 */
#include "gui/kit/view_helpers.h"

#include "base/config/user_api_configs.h"
#include "gui/kit/responsive_view.h"
#include "gui/theme/icons.h"
#include "base/utils/bill_color.h"
#include "base/utils/responsive.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Calls `done` before returning when the file exists, and does not call it at all otherwise. A
// file that cannot be decoded gives a null image, which the circle does not draw.
CircleImage::ImageLoader gImageLoader
    = [](const QString &address, QObject *, std::function<void(const QImage &)> done) {
          // Local files and resources only; the network image cache installs its own loader.
          QString path = address;
          if (path.startsWith(QLatin1String("file://")))
              path = QUrl(path).toLocalFile();
          if (QFile::exists(path))
              done(QImage(path));
      };

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(c.alphaF() * a);
    return c;
}

} // namespace

QColor getBillColor(int billType, bool isDark)
{
    return billColor(
        billType, isDark, UserApiConfigs::getMoneyColorFlag(), AppTheme::current().bodyLarge.color);
}

bool isDarkTheme()
{
    return AppTheme::isDark();
}

// The first flag set wins, in the order top, bottom, left, right; flags do not combine, so top and
// left together round only the top corners.
CornerRadii buildRoundCorner(const RoundCornerOptions &o)
{
    const double r = o.size;
    if (o.onlyTop)
        return { r, r, 0, 0 };
    if (o.onlyBottom)
        return { 0, 0, r, r };
    if (o.onlyLeft)
        return { r, 0, 0, r };
    if (o.onlyRight)
        return { 0, r, r, 0 };
    return { r, r, r, r };
}

QPainterPath roundedPath(const QRectF &rect, const CornerRadii &radii)
{
    // A radius is held to half the shorter side so that neighbouring arcs cannot overlap: in a 100
    // by 10 rectangle a radius of 8 becomes 5.
    const auto clampR
        = [&](double r) { return std::clamp(r, 0.0, std::min(rect.width(), rect.height()) / 2); };
    const double tl = clampR(radii.topLeft), tr = clampR(radii.topRight);
    const double br = clampR(radii.bottomRight), bl = clampR(radii.bottomLeft);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // Angles count counter-clockwise from three o'clock, so starting at 90 and sweeping -90 runs
    // clockwise from the top to the right side, in the direction of the outline. A radius of 0
    // skips the arc, and the two lines meet in a square corner.
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void CardBackground::paint(QPainter *painter, const QRectF &rect) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = roundedPath(rect, radii);
    painter->fillPath(path, fill);
    if (border.isValid()) {
        painter->setPen(QPen(border, 1));
        painter->setBrush(Qt::NoBrush);
        // A pen 1 wide lies half on each side of its path. Moving the path in by 0.5 keeps the
        // whole outline within `rect`, where a widget would otherwise clip its outer half.
        painter->drawPath(roundedPath(rect.adjusted(0.5, 0.5, -0.5, -0.5), radii));
    }
    painter->restore();
}

// A gradient wins over `bgColor`. The surface colour is copied at the time of the call, so a
// background kept by the caller does not change with the theme; `CardFrame` renews its own. The
// border stays invalid, hence undrawn, unless the caller sets it.
CardBackground buildCardBg(const CardBgOptions &o)
{
    CardBackground bg;
    bg.radii = buildRoundCorner(
        { .onlyBottom = o.onlyBottom, .onlyTop = o.onlyTop, .size = o.cornerSize });
    if (o.gradient)
        bg.fill = *o.gradient;
    else
        bg.fill = o.bgColor.isValid() ? o.bgColor : AppTheme::current().colorScheme.surface;
    return bg;
}

CardBackground buildCardBgRoundTop()
{
    return buildCardBg({ .onlyTop = true });
}

CardBackground buildCardBgRoundBottom()
{
    return buildCardBg({ .cornerSize = 8, .onlyBottom = true });
}

CornerRadii buildOptionBg(double corner)
{
    return { corner, corner, corner, corner };
}

CornerRadii buildOptionBgTop()
{
    return buildRoundCorner({ .onlyTop = true });
}

CornerRadii buildOptionBgBottom()
{
    return buildRoundCorner({ .onlyBottom = true });
}

CornerRadii buildOptionBgLeft()
{
    return buildRoundCorner({ .onlyLeft = true });
}

CornerRadii buildOptionBgRight()
{
    return buildRoundCorner({ .onlyRight = true });
}

// The frame follows the theme only if its fill equals the surface colour at construction, whether
// by default or by the caller's choice. The test reads `background_`, which is declared before
// `themed_` and so already set, because the parameter has been moved from by then.
CardFrame::CardFrame(CardBackground background, QWidget *parent)
    : QWidget(parent)
    , background_(std::move(background))
    , themed_(background_.fill.color() == AppTheme::current().colorScheme.surface)
{
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        if (themed_)
            background_.fill = AppTheme::current().colorScheme.surface;
        update();
    });
}

void CardFrame::setBackground(const CardBackground &background)
{
    background_ = background;
    // A background set later is kept through theme switches, even one in the surface colour.
    themed_ = false;
    update();
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    background_.paint(&p, QRectF(rect()));
}

DividerLine::DividerLine(double width, QWidget *parent)
    : QWidget(parent)
    , width_(width)
{
    // Widget heights are whole pixels, so the thickness is rounded up and is at least 1: 0.5 gives
    // 1, and 1.5 gives 2, of which 1.5 is filled.
    setFixedHeight(std::max(1, static_cast<int>(std::ceil(width))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The line may lie over another widget's edge, as in `DividedBox`; clicks there have to reach
    // what is beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DividerLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor color = AppTheme::current().dividerColor;
    if (width_ <= 0.5) {
        // A pen of width 0 is cosmetic: it stays one device pixel wide at any scale.
        p.setPen(QPen(color, 0));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    } else {
        p.fillRect(QRectF(0, 0, width(), width_), color);
    }
}

DividerLine *buildDivider(double width)
{
    return new DividerLine(width);
}

namespace {

// Keeps a divider line over one edge of its child.
class DividedBox : public QWidget
{
public:
    DividedBox(QWidget *child, bool bottom, double width)
        : line_(new DividerLine(width, this))
        , bottom_(bottom)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the box the child's parent. The line is left out of the layout, so it
        // takes no space from the child and is placed by `resizeEvent`.
        layout->addWidget(child);
        // The line was created before the child joined the box and would otherwise be stacked
        // beneath it.
        line_->raise();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int h = line_->height();
        line_->setGeometry(0, bottom_ ? height() - h : 0, width(), h);
        line_->raise();
    }

private:
    DividerLine *line_;
    bool bottom_;
};

} // namespace

// The caller has to use the returned widget in place of `child`: when enabled it is a new box that
// owns `child`, otherwise `child` itself with its parent unchanged.
QWidget *divideWidget(QWidget *child, bool bottomOrTop, bool enable, double width)
{
    if (!enable)
        return child;
    return new DividedBox(child, bottomOrTop, width);
}

QFont buildMoneyBoldText(int textSize)
{
    QFont f(FontConfigs::fontFamily());
    f.setPixelSize(textSize);
    f.setWeight(QFont::Bold);
    return f;
}

// An invalid colour or a size of 0 or less keeps the theme's value, so either can be changed
// alone.
TextStyle buildHintTextStyle(const QColor &color, int fontSize)
{
    TextStyle style = AppTheme::current().bodySmall;
    if (color.isValid())
        style.color = color;
    if (fontSize > 0)
        style.pixelSize = fontSize;
    return style;
}

// An error outranks focus, so a focused field with an error keeps the error colour.
QColor inputBorderColor(bool isError, bool isFocus)
{
    const ThemeData &theme = AppTheme::current();
    if (isError)
        return theme.colorScheme.error;
    if (isFocus)
        return withAlpha(theme.colorScheme.secondary, 0.6);
    return theme.isDark() ? theme.hintColor : theme.dividerColor;
}

DecoratedLineEdit::DecoratedLineEdit(Border border, QWidget *parent)
    : QLineEdit(parent)
    , border_(border)
{
    applyStyle();
}

void DecoratedLineEdit::setError(bool error)
{
    error_ = error;
    update();
}

QColor DecoratedLineEdit::borderColor() const
{
    return inputBorderColor(error_, hasFocus());
}

void DecoratedLineEdit::applyStyle()
{
    // The border is painted here; the style sheet only clears the default one and sets the
    // inner space.
    const int padding = border_ == Border::Outlined ? 12 : 8;
    // The first number is the space above and below, the second that at the sides: 12 and 12 when
    // outlined, 8 and 0 when underlined, so the text gets no side padding over its line.
    setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: %1px %2px; }")
            .arg(padding)
            .arg(border_ == Border::Outlined ? 12 : 0));
}

void DecoratedLineEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints the text and cursor first; the border then goes on top.
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = borderColor();
    if (border_ == Border::Outlined) {
        p.setPen(QPen(color, hasFocus() ? 1.5 : 1));
        p.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the focused pen of 1.5, so the thicker outline still fits in
        // the widget and the shape does not move when focus changes.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    } else {
        p.setPen(QPen(color, hasFocus() ? 2 : 1, Qt::SolidLine, Qt::FlatCap));
        // The line's centre sits half a pen width above the bottom edge: 1.0 for the focused pen
        // of 2, 0.5 for the pen of 1. Both thus end exactly at the edge.
        const double y = height() - (hasFocus() ? 1.0 : 0.5);
        p.drawLine(QPointF(0, y), QPointF(width(), y));
    }
}

void DecoratedLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Both colour and thickness depend on `hasFocus()`, so the whole border has to be painted
    // again.
    update();
}

void DecoratedLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

void DecoratedLineEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
}

AccountInputField::AccountInputField(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent)
    , label_(new QLabel(label, this))
    , field_(new DecoratedLineEdit(DecoratedLineEdit::Border::Outlined, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    label_->setFont(AppTheme::current().bodyMedium.font());
    layout->addWidget(label_);
    layout->addWidget(field_);
    setHint(hint);
}

void AccountInputField::setLabel(const QString &label)
{
    label_->setText(label);
}

void AccountInputField::setHint(const QString &hint)
{
    field_->setPlaceholderText(hint);
}

AccountInputField *buildAccountInputDecoration(const QString &label, const QString &hint)
{
    return new AccountInputField(label, hint);
}

DecoratedLineEdit *buildPlainInputField()
{
    return new DecoratedLineEdit(DecoratedLineEdit::Border::Underline);
}

LinearPercentView::LinearPercentView(double fraction, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , fraction_(std::clamp(fraction, 0.0, 1.0))
    , color_(color)
{
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LinearPercentView::setFraction(double fraction)
{
    // Values outside 0 to 1 are cut off, so the bar never runs past its track: 1.2 is stored, and
    // returned by `fraction()`, as 1.
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    update();
}

QSize LinearPercentView::sizeHint() const
{
    return { 120, 4 };
}

void LinearPercentView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(AppTheme::current().hintColor, 0.15));
    p.drawRoundedRect(QRectF(rect()), 2, 2);
    // At 0 only the track shows. Otherwise the bar takes its share of the width: 0.25 of 120 gives
    // 30.
    if (fraction_ > 0) {
        p.setBrush(color_);
        p.drawRoundedRect(QRectF(0, 0, width() * fraction_, height()), 2, 2);
    }
}

LinearPercentView *buildLinearPercentView(double fraction, const QColor &color)
{
    return new LinearPercentView(fraction, color);
}

// Circles that already exist keep the image they have. An empty function turns loading off, as the
// constructor tests for it.
void CircleImage::setImageLoader(ImageLoader loader)
{
    gImageLoader = std::move(loader);
}

CircleImage::CircleImage(int size, const QColor &background, const QString &imageAddress,
    const QColor &foreground, const QString &iconGlyph, const QString &placeHolder, QWidget *parent)
    : QWidget(parent)
    , size_(size)
    , background_(background)
    , address_(imageAddress)
    , foreground_(foreground)
    , glyph_(iconGlyph)
    , placeHolder_(placeHolder)
{
    setFixedSize(size, size);
    setAccessibleName(QString()); // decoration only
    if (glyph_.isEmpty() && !address_.isEmpty() && gImageLoader) {
        // The loader may answer after the widget is gone, so the callback holds a guarded pointer
        // and drops the image in that case. An answer given at once, within the constructor, works
        // too.
        QPointer<CircleImage> self(this);
        gImageLoader(address_, this, [self](const QImage &image) {
            if (self) {
                self->image_ = image;
                self->update();
            }
        });
    }
}

QSize CircleImage::sizeHint() const
{
    return { size_, size_ };
}

void CircleImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background_);
    p.drawEllipse(QRectF(0, 0, size_, size_));
    // The content box is centred: a size of 40 gives an inner side of 24, starting at 8, 8.
    const double inner = size_ * 0.6;
    const QRectF box((size_ - inner) / 2, (size_ - inner) / 2, inner, inner);
    if (!glyph_.isEmpty()) {
        Icons::paint(&p, box, glyph_, foreground_);
    } else if (address_.isEmpty()) {
        QFont f(FontConfigs::fontFamily());
        f.setWeight(QFont::ExtraBold);
        // The text is three quarters of the box high, 18 for a box of 24, but not below 8, so that
        // it stays legible in small circles.
        f.setPixelSize(std::max(8, static_cast<int>(inner * 0.75)));
        p.setFont(f);
        p.setPen(foreground_);
        p.drawText(box, Qt::AlignCenter, placeHolder_);
    } else if (!image_.isNull()) {
        // The tint is made in a separate transparent image, since composing directly on the widget
        // would also affect the circle already painted. Its size is in device pixels, which keeps
        // it sharp on scaled screens.
        QImage tinted(
            box.size().toSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        tinted.setDevicePixelRatio(devicePixelRatioF());
        tinted.fill(Qt::transparent);
        QPainter ip(&tinted);
        ip.setRenderHint(QPainter::SmoothPixmapTransform);
        ip.drawImage(QRectF(QPointF(0, 0), box.size()), image_);
        // SourceIn keeps the image's alpha and replaces its colours with the foreground, so only
        // the shape of the image counts; one without transparency comes out as a plain square.
        ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
        ip.fillRect(QRectF(QPointF(0, 0), box.size()), foreground_);
        ip.end();
        p.drawImage(box, tinted);
    }
}

CircleImage *buildCircleImage(int size, const QColor &background, const QString &imageAddress,
    const QColor &foreground, const QString &iconGlyph, const QString &placeHolder)
{
    return new CircleImage(size, background, imageAddress, foreground, iconGlyph, placeHolder);
}

FabButton::FabButton(std::function<void()> onPressed, std::function<void()> onLongPress,
    const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , onPressed_(std::move(onPressed))
    , onLongPress_(std::move(onLongPress))
    , longPress_(new QTimer(this))
{
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Has Qt repaint the button when the pointer enters or leaves, which the hover shade in
    // `paintEvent` relies on.
    setAttribute(Qt::WA_Hover);
    longPress_->setSingleShot(true);
    longPress_->setInterval(500);
    connect(longPress_, &QTimer::timeout, this, [this] {
        // The flag is set before the callback runs. Raising the button alone does not rule out a
        // click, since moving the still pressed pointer over it can push it down again; the
        // `clicked` handler therefore checks the flag.
        longPressed_ = true;
        setDown(false);
        if (onLongPress_)
            onLongPress_();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!longPressed_ && onPressed_)
            onPressed_();
    });
}

QSize FabButton::sizeHint() const
{
    return { 56 + 24, 56 + 24 }; // 12 of space around the button
}

void FabButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QRectF circle(12, 12, 56, 56);
    // Four faint ellipses overlap into a soft shadow that is darkest near the button. Each is
    // larger than the last and reaches further down: the fourth extends 2 to each side and 4.2
    // below, well within the 12 of space.
    for (int i = 1; i <= 4; ++i) {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(circle.adjusted(-i * 0.5, -i * 0.2 + 1, i * 0.5, i * 0.8 + 1));
    }
    QColor fill = theme.colorScheme.secondary;
    // Pressed is tested before hover, because the pointer is normally over the button in both
    // cases.
    if (isDown())
        fill = fill.darker(112);
    else if (underMouse())
        fill = fill.darker(106);
    p.setBrush(fill);
    p.drawEllipse(circle);
    Icons::paint(&p, circle.adjusted(14, 14, -14, -14), Icons::kAdd, theme.colorScheme.onSecondary);
}

void FabButton::mousePressEvent(QMouseEvent *event)
{
    // Clears the mark of an earlier long press, which would otherwise swallow this press's click.
    longPressed_ = false;
    longPress_->start();
    QAbstractButton::mousePressEvent(event);
}

void FabButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release within 500 ms stops the timer before it fires, leaving the press an ordinary
    // click.
    longPress_->stop();
    QAbstractButton::mouseReleaseEvent(event);
}

void FabButton::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click is the desktop's long press.
    if (onLongPress_)
        onLongPress_();
    event->accept();
}

FabButton *buildFabButton(
    std::function<void()> onPressed, std::function<void()> onLongPress, const QString &label)
{
    return new FabButton(std::move(onPressed), std::move(onLongPress), label);
}

QLabel *buildSheetTitle(const QString &title)
{
    auto *label = new QLabel(title);
    // Shows the title literally, even if it contains characters that look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(AppTheme::current().appBarTitle.font());
    label->setContentsMargins(16, 16, 16, 16);
    label->setWordWrap(false);
    return label;
}

double getChartRatio(const QWidget *context)
{
    // Calls the overload that takes a size, not this function again.
    return getChartRatio(windowSizeOf(context));
}
