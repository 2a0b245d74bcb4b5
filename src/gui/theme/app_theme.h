#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>

class QWidget;

// The colour roles of a theme.
struct ColorScheme
{
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary; // the brand blue
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor background;
    QColor onBackground;
    QColor surface;
    QColor onSurface;
};

// A text style: size in logical pixels, weight and colour, in the theme's font family.
struct TextStyle
{
    int pixelSize = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color {};
    bool underline = false;

    QFont font() const;
};

// Everything a view paints from: colours, text styles and the shared sizes.
struct ThemeData
{
    // -1 for the dark theme, 0 for the light one.
    int number = 0;
    ColorScheme colorScheme;

    QColor cardColor; // surface
    QColor canvasColor; // page background
    QColor dialogBackground;
    QColor dividerColor;
    QColor hintColor; // caption
    QColor disabledColor; // caption at 60 %
    QColor textMain;
    QColor textSubtitle;
    QColor textCaption;
    QColor selectionBackground; // secondary at 50 %
    QColor scrimColor; // behind sheets and dialogs
    // Plain toasts take the colours opposite to the page's, so they stand out in either theme:
    // near-black with white text in the light theme, light grey with dark text in the dark one.
    QColor toastBackground;
    QColor toastText;
    QColor inputUnderline;

    TextStyle titleLarge; // main, 16
    TextStyle titleMedium; // main, 15
    TextStyle titleSmall; // subtitle, 15, weight 400
    TextStyle bodyLarge; // main, 16
    TextStyle bodyMedium; // main, 14
    TextStyle bodySmall; // caption, 12
    TextStyle appBarTitle; // large title in on-surface, bold

    bool isDark() const { return colorScheme.dark; }
    // The palette of the window: standard widgets read their colours from it.
    QPalette palette() const;
    // The style sheet of the standard widgets (buttons, fields, scroll bars, tool tips).
    QString styleSheet() const;
    // Added to the style sheet of Qt's own file dialog (where the platform has no dialog of its
    // own): the dialog's ground, its lists and their column headers, fields, choosers and
    // buttons in the theme's colours, fields framed as a desktop dialog's are.
    QString fileDialogStyleSheet() const;
};

// Gives a text view (a label) the font and colour of `style`, and keeps them whenever the widget
// is polished anew: the application's style sheet then puts back the font and palette it had
// when it was first polished (as it joins a window, at every theme switch), and right after, on
// its style-change event, it gets again what `styleText` last gave it (`restyleText`). The style
// is a value of the theme in use: call it again from the view's theme hook (`applyTheme`), or
// bind the widget (`bindTextStyle`, gui/kit/themed_label.h), so the colour follows a switch.
void styleText(QWidget *widget, const TextStyle &style);

// Gives `widget` again the font and colour `styleText` last gave it, if it ever did.
void restyleText(QWidget *widget);

// Builds the two themes from one recipe on two colour schemes.
class ThemeBuilder
{
public:
    // -1 builds the dark theme, any other number the light one.
    static ThemeData getThemeData(int number);
};

// The text colours chosen by the brightness of the theme, and the font of the application.
class FontConfigs
{
public:
    static QColor getTextColorMain(bool dark);
    static QColor getTextColorSubtitle(bool dark);
    static QColor getTextColorCaption(bool dark);
    // The colour laid over images: #777777 in the dark theme, #CCCCCC in the light one.
    static QColor getImageOverlay(bool dark);
    // Bold (700) when the platform asks for bold text, else normal. The desktop platforms give
    // Qt no such option, so it is normal unless set with `setBoldTextRequested`.
    static QFont::Weight getFontWeightForSpan();
    static void setBoldTextRequested(bool bold);
    // The small body style with the weight of `getFontWeightForSpan`.
    static TextStyle getTextStyleCaptionForSpan();

    // The family of every text style: "MiSans" when installed, else Noto Sans CJK (so Chinese
    // renders everywhere), else the platform's default.
    static QString fontFamily();
    // The application's font, set at start-up for every view that sets none of its own: the
    // family above at 14 logical pixels.
    static QFont applicationFont();
    // What start-up does for fonts: loads the icon font and sets the application's font.
    static void installApplicationFonts();
    // Draws a line of every text style and an icon into a small picture nobody sees. The first
    // text and icon drawn in the process open the font files and make their shaping tables and
    // glyph caches; done while the window is being built, that cost leaves the window's first
    // frame (the first item of the side menu paid it there, 15 to 56 ms).
    static void prepareTextDrawing();
};

class AppColors
{
public:
    static QColor premiumStart() { return QColor::fromRgba(0xFF78A0F8u); }
};

// Shared sizes of the view kit, in logical pixels.
class Dimens
{
public:
    static int getContentPaddingH() { return 16; }
    static constexpr int kRadiusSmall = 4;
    static constexpr int kRadius = 8;
    static constexpr int kRadiusLarge = 12;
    static constexpr int kAppBarHeight = 56;
    static constexpr int kSpacing = 8;
};

// The theme in use, applied to the window and to the application's style sheet. Views paint
// from `AppTheme::current()` and refresh on `changed()`; pages do that through their base.
class AppTheme : public QObject
{
    Q_OBJECT
public:
    static AppTheme &instance();

    // The theme in use (the light theme until one is applied).
    static const ThemeData &current();
    static bool isDark() { return current().isDark(); }

    // `ThemeBuilder::getThemeData` with -1 when `darkMode`, else 0.
    static ThemeData build(bool darkMode = false);

    // Makes `theme` the theme in use: the application's palette and style sheet, then
    // `changed()`. Widgets never set palettes of their own (the style sheet would undo them);
    // labels take their colour with `styleText`.
    void apply(const ThemeData &theme);

Q_SIGNALS:
    void changed();

private:
    AppTheme();
    ThemeData theme_;
};
