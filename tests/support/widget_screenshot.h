#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QWidget;

// Renders `widget` (and its children) offscreen into an image at `scale` device pixels per
// logical pixel, so screenshots are crisp; works on the offscreen platform.
QImage renderWidget(QWidget *widget, double scale = 2.0);

// Renders `widget` and writes it to `path` as PNG (creating the folder); false when it could not
// be written.
bool saveWidgetScreenshot(QWidget *widget, const QString &path, double scale = 2.0);

// The folder screenshots are written to: NELVOX_SCREENSHOTS_DIR when set (docs/screenshots),
// else `fallback` (a temporary folder of the test).
QString screenshotDir(const QString &fallback);

// The mean lightness of an image, 0 (black) to 1 (white), from every 7th pixel of every 7th
// row: how screenshot tests tell a dark theme's image from a light one's.
double meanLightness(const QImage &image);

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
