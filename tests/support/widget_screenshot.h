#pragma once

#include <QFont>
#include <QImage>
#include <QLocale>
#include <QString>

#include <functional>

class QWidget;

// Renders `widget` (and its children) offscreen into an image at `scale` device pixels per
// logical pixel, so screenshots are crisp; works on the offscreen platform.
QImage renderWidget(QWidget *widget, double scale = 2.0);

// Renders `widget` and writes it to `path` as PNG (creating the folder); false when it could not
// be written. Pending events are delivered and the pointer is taken off the screen first, so no
// hover look left by an earlier test or by the pointer's starting place shows. In English it also
// fails the test for every Chinese text the widget shows beyond the fixtures' user data
// (`expectNoHanInEnglish`, support/shown_texts.h).
bool saveWidgetScreenshot(QWidget *widget, const QString &path, double scale = 2.0);

// A folder named the same on every run, under the system's temporary folder and created when
// missing, for the files whose path a screenshot shows (a QTemporaryDir's name changes each run,
// and so would the picture). Other runs may use it at the same time: what a test writes there it
// writes whole (`writeWhole`) and leaves in place.
QString fixedScreenshotFolder();

// Writes `data` to `path` in one step (a temporary file renamed over it): a reader at the same
// time sees the old file or the new one, never half of one. False when it could not be written.
bool writeWhole(const QString &path, const QByteArray &data);

// The folder screenshots are written to: NELVOX_SCREENSHOTS_DIR when set (docs/screenshots),
// else `fallback` (a temporary folder of the test).
QString screenshotDir(const QString &fallback);

// The mean lightness of an image, 0 (black) to 1 (white), from every 7th pixel of every 7th
// row: how screenshot tests tell a dark theme's image from a light one's.
double meanLightness(const QImage &image);

// The first column (in logical pixels), from the left, of a row's image holding a pixel unlike
// the background at the row's right end, the line along the top edge left out: where a list
// row's picture or text begins. -1 when the row is blank.
int firstInkColumn(const QImage &row);

// One of the four looks a screenshot test takes its pictures in: a theme and a display language.
struct ThemeAndLanguage
{
    bool dark = false;
    bool chinese = false;

    QString theme() const; // "light" or "dark"
    QString language() const; // "en" or "zh"
    // "light_en", "light_zh", "dark_en" or "dark_zh": how the screenshots' file names end.
    QString suffix() const { return theme() + QLatin1Char('_') + language(); }
    QLocale locale() const; // English, or Chinese of China
};

// Calls `shoot` in each look, light English, light Chinese, dark English, dark Chinese, after
// setting the display language and then the theme (`AppTheme`). As a loop would, it stops after
// a fatal failure (an ASSERT_* in `shoot`); each call runs under a trace of its suffix. The
// language and the theme in force before come back at the end.
void forEachThemeAndLanguage(const std::function<void(const ThemeAndLanguage &)> &shoot);

// For its lifetime, the application font and the icon font that the program sets at start-up,
// so screenshots show what users see; the previous application font comes back after.
class ApplicationFontScope
{
public:
    ApplicationFontScope();
    ~ApplicationFontScope();
    ApplicationFontScope(const ApplicationFontScope &) = delete;
    ApplicationFontScope &operator=(const ApplicationFontScope &) = delete;

private:
    QFont previous_;
};
