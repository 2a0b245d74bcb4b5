#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Renders `widget` (and its children) offscreen into an image at `scale` device pixels per
// logical pixel, so screenshots are crisp; works on the offscreen platform.
QImage renderWidget(QWidget *widget, double scale = 2.0);

// Renders `widget` and writes it to `path` as PNG (creating the folder); false when it could not
// be written.
bool saveWidgetScreenshot(QWidget *widget, const QString &path, double scale = 2.0);
