/*
 * Derives the application's complete look from a light or a dark set of base colours and puts it
 * in force. `ThemeBuilder` turns a scheme into a ThemeData, which in turn yields the palette and
 * the style sheets; `AppTheme` holds the current one, and `apply` stores it, installs palette and
 * sheet, then signals the change. Text styled through `styleText` records its font and colour on
 * the widget, so that an event filter can restore them when the style sheet polishes the widget
 * anew. Font lookup needs the application object, while building a theme does not, as text styles
 * create their QFont on demand.
 */
#include "gui/theme/app_theme.h"

#include "base/theme/platform_color_scheme.h"
#include "gui/theme/icons.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// Values are written 0xAARRGGBB. `fromRgba` keeps the alpha byte, which QColor's constructor from
// a QRgb ignores: 0xDD000000 becomes black with alpha 221, not solid black.
QColor argb(quint32 value)
{
    return QColor::fromRgba(value);
}

// Scales the alpha the colour already has instead of replacing it: an opaque colour with 0.6 ends
// at 0.6, one already at 0.5 ends at 0.3.
QColor withAlpha(QColor color, double opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Writes a colour for a style sheet, its alpha as a fraction with three decimals. Black at half
// opacity gives "rgba(0, 0, 0, 0.500)", or a neighbouring last digit after rounding.
QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

// Here `primary` is white and `secondary` carries the accent; in the dark scheme both are the
// accent. Code that wants the accent in both modes therefore has to take `secondary`, as the
// palette and the style sheets do.
ColorScheme lightScheme()
{
    ColorScheme s;
    s.dark = false;
    s.primary = argb(0xFFFFFFFF);
    s.onPrimary = argb(0xDD000000);
    s.secondary = argb(0xFF3792FA);
    s.onSecondary = argb(0xFFFFFFFF);
    s.error = argb(0xFFFF5252);
    s.onError = argb(0xFFFFFFFF);
    s.background = argb(0xFFF5F5F5);
    s.onBackground = argb(0xDD000000);
    s.surface = argb(0xFFFFFFFF);
    s.onSurface = argb(0xDD000000);
    return s;
}

ColorScheme darkScheme()
{
    ColorScheme s;
    s.dark = true;
    s.primary = argb(0xFF3792FA);
    s.onPrimary = argb(0xFFFFFFFF);
    s.secondary = argb(0xFF3792FA);
    s.onSecondary = argb(0xFFFFFFFF);
    s.error = argb(0xFFFF5252);
    s.onError = argb(0xFF000000);
    s.background = argb(0xFF000000);
    s.onBackground = argb(0xFFFFFFFF);
    s.surface = argb(0xFF121212);
    s.onSurface = argb(0xFFFFFFFF);
    return s;
}

// Fills every derived colour before the text styles, which copy them. The styles are values, so
// changing `textMain` on a finished theme would not reach `bodyLarge` and the others.
ThemeData buildThemeData(const ColorScheme &scheme, int number)
{
    const bool dark = scheme.dark;
    ThemeData t;
    t.number = number;
    t.colorScheme = scheme;
    t.textMain = FontConfigs::getTextColorMain(dark);
    t.textSubtitle = FontConfigs::getTextColorSubtitle(dark);
    t.textCaption = FontConfigs::getTextColorCaption(dark);
    t.cardColor = scheme.surface;
    t.canvasColor = scheme.background;
    t.dialogBackground = dark ? argb(0xFF212121) : scheme.surface;
    t.dividerColor = dark ? argb(0xFF222222) : argb(0xFFEDF2F5);
    // Needs `textCaption` from above; the disabled colour is the same grey at 0.6 of its opacity.
    t.hintColor = t.textCaption;
    t.disabledColor = withAlpha(t.textCaption, 0.6);
    t.selectionBackground = withAlpha(scheme.secondary, 0.5);
    t.scrimColor = dark ? argb(0x99000000) : argb(0x66000000);
    t.toastBackground = dark ? argb(0xF2E0E0E0) : argb(0xDD000000);
    // The toast inverts the mode: on a dark theme its background is light, so its text takes the
    // main colour of the light mode.
    t.toastText = dark ? FontConfigs::getTextColorMain(false) : argb(0xFFFFFFFF);
    t.inputUnderline = dark ? argb(0x33FFFFFF) : argb(0x1F000000);

    t.titleLarge = { 16, QFont::Normal, t.textMain };
    t.titleMedium = { 15, QFont::Normal, t.textMain };
    t.titleSmall = { 15, QFont::Normal, t.textSubtitle };
    t.bodyLarge = { 16, QFont::Normal, t.textMain };
    t.bodyMedium = { 14, QFont::Normal, t.textMain };
    t.bodySmall = { 12, QFont::Normal, t.textCaption };
    t.appBarTitle = { 16, QFont::Bold, scheme.onSurface };
    return t;
}

// Shared by the whole process and read each time a span style is asked for. Setting it does not
// restyle text that is already shown.
bool gBoldText = false;

} // namespace

// Sizes are in pixels, not points, so they do not grow with the screen's font resolution setting.
QFont TextStyle::font() const
{
    QFont f(FontConfigs::fontFamily());
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setUnderline(underline);
    return f;
}

namespace {

// The font and colour `styleText` last gave a widget, kept on the widget for `restyleText`.
constexpr const char *kStyledFont = "nelvoxStyledFont";
constexpr const char *kStyledColor = "nelvoxStyledColor";

// `setColor` without a colour group writes the active, inactive and disabled groups alike, so a
// styled text keeps its colour while its widget is disabled.
void giveTextStyle(QWidget *widget, const QFont &font, const QColor &color)
{
    widget->setFont(font);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    // A label on a button (a tappable card) takes the button's roles and writes in ButtonText.
    pal.setColor(QPalette::ButtonText, color);
    widget->setPalette(pal);
}

// Gives a widget styled through `styleText` its style again right after it was polished anew (its
// style-change event): the application's style sheet puts back the font and palette the widget had
// when it was first polished whenever it polishes it again (at every theme switch, or as the
// widget joins another window). One filter serves every such widget.
class RestyleOnPolish : public QObject
{
public:
    static RestyleOnPolish &instance()
    {
        static auto *filter = new RestyleOnPolish; // lives as long as the widgets it serves
        return *filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type check makes the cast valid. The event itself is passed on unhandled, so the
        // widget still sees its style change.
        if (event->type() == QEvent::StyleChange && watched->isWidgetType())
            restyleText(static_cast<QWidget *>(watched));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Can be called again at will: a later call replaces the recorded style, and the filter is
// installed the first time only.
void styleText(QWidget *widget, const TextStyle &style)
{
    const QFont font = style.font();
    giveTextStyle(widget, font, style.color);
    // This test has to come before the properties are written, because a missing font property is
    // what marks the first call. Written the other way round, no widget would get the filter.
    if (!widget->property(kStyledFont).isValid())
        widget->installEventFilter(&RestyleOnPolish::instance());
    widget->setProperty(kStyledFont, font);
    widget->setProperty(kStyledColor, style.color);
}

// Does nothing for a widget that never went through `styleText`. It restores the recorded colour,
// not the current theme's, so after a theme switch the owner has to call `styleText` again with
// the new style.
void restyleText(QWidget *widget)
{
    const QVariant font = widget->property(kStyledFont);
    if (font.isValid())
        giveTextStyle(widget, font.value<QFont>(), widget->property(kStyledColor).value<QColor>());
}

QPalette ThemeData::palette() const
{
    const ColorScheme &s = colorScheme;
    QPalette p;
    p.setColor(QPalette::Window, canvasColor);
    p.setColor(QPalette::WindowText, textMain);
    p.setColor(QPalette::Base, s.surface);
    p.setColor(QPalette::AlternateBase, canvasColor);
    p.setColor(QPalette::Text, textMain);
    p.setColor(QPalette::Button, s.surface);
    p.setColor(QPalette::ButtonText, textMain);
    p.setColor(QPalette::BrightText, s.onSecondary);
    p.setColor(QPalette::Highlight, s.secondary);
    p.setColor(QPalette::HighlightedText, s.onSecondary);
    p.setColor(QPalette::Link, s.secondary);
    p.setColor(QPalette::LinkVisited, s.secondary);
    p.setColor(QPalette::PlaceholderText, hintColor);
    // Tooltips stay dark with white text in both modes; the style sheet repeats the same two
    // backgrounds.
    p.setColor(QPalette::ToolTipBase, isDark() ? argb(0xFF424242) : argb(0xFF303236));
    p.setColor(QPalette::ToolTipText, argb(0xFFFFFFFF));
    p.setColor(QPalette::Light, s.surface);
    p.setColor(QPalette::Midlight, dividerColor);
    p.setColor(QPalette::Mid, dividerColor);
    p.setColor(QPalette::Dark, hintColor);
    p.setColor(QPalette::Shadow, argb(0x40000000));
    // Must follow the calls above: those write all colour groups, the disabled one included, and
    // would undo this if they ran later.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, disabledColor);
    return p;
}

// Each block has its own `arg` call, so the placeholder numbers start at %1 again every time. A
// number used twice in a block is replaced at both places, as with the handle colour of the
// vertical and horizontal scroll bars.
QString ThemeData::styleSheet() const
{
    const ColorScheme &s = colorScheme;
    // The handle is more opaque on dark, where the caption grey stands out less from the
    // background. Hovering raises it to 0.9 in both modes.
    const QColor handle = withAlpha(textCaption, isDark() ? 0.7 : 0.45);
    const QColor handleHover = withAlpha(textCaption, 0.9);
    QString qss;
    qss += QStringLiteral(
        "QToolTip { background: %1; color: #ffffff; border: none; padding: 5px 8px;"
        " border-radius: 6px; }\n")
               .arg(css(isDark() ? argb(0xFF424242) : argb(0xFF303236)));
    qss += QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }\n"
        "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }\n"
        "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px;"
        " margin: 0 1px; }\n"
        "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 32px;"
        " margin: 1px 0; }\n"
        "QScrollBar::handle:hover { background: %2; }\n"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n"
        "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n")
               .arg(css(handle), css(handleHover));
    qss += QStringLiteral("QAbstractScrollArea { background: transparent; border: none; }\n");
    // The error rule comes last on purpose: it weighs as much as the focus rule, so the later one
    // wins and a focused field with an error keeps the error line. Qt matches the `error` property
    // when it polishes the widget, so code that changes it has to have the field polished again.
    qss += QStringLiteral(
        "QLineEdit, QPlainTextEdit, QTextEdit { background: transparent; color: %1;"
        " border: none; border-bottom: 1px solid %2; border-top-left-radius: 4px;"
        " border-top-right-radius: 4px; padding: 12px; selection-background-color: %3; }\n"
        "QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-bottom: 1px solid %4; }\n"
        "QLineEdit[error=\"true\"] { border-bottom: 1px solid %5; }\n")
               .arg(css(textMain), css(inputUnderline), css(selectionBackground), css(s.secondary),
                   css(s.error));
    qss += QStringLiteral(
        "QMenu { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
        " padding: 6px 0; }\n"
        "QMenu::item { padding: 8px 20px; }\n"
        "QMenu::item:selected { background: %4; }\n"
        "QMenu::separator { height: 1px; background: %3; margin: 4px 0; }\n")
               .arg(css(dialogBackground), css(textMain), css(dividerColor),
                   css(withAlpha(s.secondary, 0.12)));
    // The order matters, as these states overlap: a pressed button is usually hovered too, and of
    // two rules with equal weight the later one applies. The accent goes from 0.08 of its opacity
    // on hover to 0.16 when pressed.
    qss += QStringLiteral(
        "QPushButton { background: transparent; color: %1; border: none; border-radius: 8px;"
        " padding: 6px 16px; }\n"
        "QPushButton:hover { background: %2; }\n"
        "QPushButton:pressed { background: %3; }\n"
        "QPushButton:disabled { color: %4; }\n")
               .arg(css(s.secondary), css(withAlpha(s.secondary, 0.08)),
                   css(withAlpha(s.secondary, 0.16)), css(disabledColor));
    return qss;
}

// Every selector starts with QFileDialog, which limits the rules to file dialogs and makes them
// outweigh the plain widget rules of `styleSheet()`. `AppTheme::apply` does not install this
// sheet; it has to be set separately.
QString ThemeData::fileDialogStyleSheet() const
{
    const ColorScheme &s = colorScheme;
    QString qss;
    qss += QStringLiteral("QFileDialog { background: %1; color: %2; }\n")
               .arg(css(dialogBackground), css(textMain));
    // The lists: the card colour under the rows, the selection in the accent colour.
    qss += QStringLiteral(
        "QFileDialog QAbstractItemView { background: %1; color: %2; border: 1px solid %3;"
        " border-radius: 6px; selection-background-color: %4; selection-color: %5; }\n")
               .arg(css(cardColor), css(textMain), css(dividerColor), css(s.secondary),
                   css(s.onSecondary));
    // The header cells draw only their bottom and right edges, so neighbouring cells share one
    // line instead of showing two.
    qss += QStringLiteral(
        "QFileDialog QHeaderView { background: %1; border: none; }\n"
        "QFileDialog QHeaderView::section { background: %1; color: %2; border: none;"
        " border-bottom: 1px solid %3; border-right: 1px solid %3; padding: 4px 8px; }\n")
               .arg(css(cardColor), css(textSubtitle), css(dividerColor));
    // Fields and choosers framed and compact (the application's fields are underlined only).
    qss += QStringLiteral(
        "QFileDialog QLineEdit, QFileDialog QComboBox { background: %1; color: %2;"
        " border: 1px solid %3; border-radius: 6px; padding: 4px 8px; }\n"
        "QFileDialog QLineEdit:focus, QFileDialog QComboBox:focus { border: 1px solid %4; }\n"
        "QFileDialog QComboBox QAbstractItemView { border-radius: 0; }\n")
               .arg(css(cardColor), css(textMain), css(dividerColor), css(s.secondary));
    qss += QStringLiteral(
        "QFileDialog QToolButton { background: transparent; border: none; border-radius: 6px;"
        " padding: 3px; }\n"
        "QFileDialog QToolButton:hover { background: %1; }\n"
        "QFileDialog QLabel { color: %2; }\n")
               .arg(css(withAlpha(s.secondary, 0.12)), css(textMain));
    // Other buttons get a thin frame, while the default one is filled with the accent and drops
    // the frame again through its more specific rule.
    qss += QStringLiteral("QFileDialog QPushButton { border: 1px solid %1; }\n"
                          "QFileDialog QPushButton:default { background: %2; color: %3;"
                          " border: none; }\n")
               .arg(css(dividerColor), css(s.secondary), css(s.onSecondary));
    return qss;
}

// Only -1 selects the dark theme. Every other number gives the light one, which is then numbered
// 0: asking for 7 returns a theme whose `number` is 0.
ThemeData ThemeBuilder::getThemeData(int number)
{
    if (number == -1)
        return buildThemeData(darkScheme(), -1);
    return buildThemeData(lightScheme(), 0);
}

QColor FontConfigs::getTextColorMain(bool dark)
{
    return dark ? argb(0xFFE0E0E0) : argb(0xFF101214);
}

QColor FontConfigs::getTextColorSubtitle(bool dark)
{
    return dark ? argb(0xFF9E9E9E) : argb(0xFF494F57);
}

QColor FontConfigs::getTextColorCaption(bool dark)
{
    return dark ? argb(0xFF616161) : argb(0xFF879099);
}

QColor FontConfigs::getImageOverlay(bool dark)
{
    return dark ? argb(0xFF777777) : argb(0xFFCCCCCC);
}

QFont::Weight FontConfigs::getFontWeightForSpan()
{
    return gBoldText ? QFont::Bold : QFont::Normal;
}

void FontConfigs::setBoldTextRequested(bool bold)
{
    gBoldText = bold;
}

// Works on a copy, so the changed weight does not leak into the theme's own `bodySmall`.
TextStyle FontConfigs::getTextStyleCaptionForSpan()
{
    TextStyle style = AppTheme::current().bodySmall;
    style.weight = getFontWeightForSpan();
    return style;
}

// The first installed candidate wins, in the order listed; with none installed the application
// font's family is used. The lookup runs once and its result is kept, so the first call must come
// after the application object exists, and a font installed later is not noticed.
QString FontConfigs::fontFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *candidate : { "MiSans", "Noto Sans CJK SC", "Noto Sans SC" }) {
            const QString name = QString::fromLatin1(candidate);
            if (families.contains(name))
                return name;
        }
        return QApplication::font().family();
    }();
    return family;
}

// The 14 pixels match `bodyMedium`, so a widget without a style of its own has the size of normal
// body text.
QFont FontConfigs::applicationFont()
{
    QFont font(fontFamily());
    font.setPixelSize(14);
    return font;
}

// Needs the application object, because choosing the family queries the font database.
void FontConfigs::installApplicationFonts()
{
    Icons::load();
    QApplication::setFont(applicationFont());
}

// The picture is thrown away; what remains is the font and glyph data that Qt caches while
// drawing. Doing this ahead spares the first real view the cost of loading them.
void FontConfigs::prepareTextDrawing()
{
    QImage picture(96, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const ThemeData &theme = AppTheme::current();
    // Latin letters, digits, a currency sign and Han: the scripts the views' texts are made of.
    const QString sample = QStringLiteral("Ag 0.9 \u00A5\u8D26\u672C");
    const QRectF area(0, 0, picture.width(), picture.height());
    painter.setFont(applicationFont());
    painter.drawText(area, Qt::AlignCenter, sample);
    // Glyphs are cached per font, so each text style is drawn once; sizes and weights differ, for
    // example 16 normal for `bodyLarge` and 16 bold for `appBarTitle`.
    for (const TextStyle *style : { &theme.titleLarge, &theme.titleMedium, &theme.titleSmall,
             &theme.bodyLarge, &theme.bodyMedium, &theme.bodySmall, &theme.appBarTitle }) {
        painter.setFont(style->font());
        painter.drawText(area, Qt::AlignCenter, sample);
    }
    Icons::paint(&painter, QRectF(0, 0, 24, 24), Icons::kAdd, theme.hintColor);
}

// Starts with the light theme, so `current()` has usable values even before the first `apply`.
AppTheme::AppTheme()
    : theme_(ThemeBuilder::getThemeData(0))
{ }

AppTheme &AppTheme::instance()
{
    static AppTheme theme;
    return theme;
}

// The reference is to the one stored theme, which `apply` overwrites in place. A kept reference
// shows the new values after a switch; code that needs the old ones must copy them.
const ThemeData &AppTheme::current()
{
    return instance().theme_;
}

// Only builds the theme; nothing changes on screen until the result is given to `apply`.
ThemeData AppTheme::build(bool darkMode)
{
    return ThemeBuilder::getThemeData(darkMode ? -1 : 0);
}

// The theme is stored first, so whatever runs during the following steps already reads the new one
// through `current()`. Without an application object only the storing and the signal take place.
void AppTheme::apply(const ThemeData &theme)
{
    theme_ = theme;
    if (qApp) {
        // The platform's mode is read before the application's palette replaces the platform's.
        PlatformColorScheme::instance();
        // The application palette, not a window's: with a style sheet in use, only the
        // application palette reaches every widget, popups and widgets made before they join the
        // window included.
        QApplication::setPalette(theme_.palette());
        // Setting the sheet polishes the widgets anew, whereupon the filter gives styled texts
        // back their recorded colours, still those of the old theme. The signal below therefore
        // has to come last, so that listeners can style them with the new one.
        qApp->setStyleSheet(theme_.styleSheet());
    }
    Q_EMIT changed();
}
