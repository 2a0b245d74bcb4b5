#pragma once

#include <QRectF>
#include <QString>

class Currency;
class QPainter;
class QWidget;

// The picture of a currency in the rows of the currency lists: its "logo" cropped to fill a box
// whose height is two thirds of its width, with corners of radius 4. A currency without a logo
// (or while its picture loads, or when it cannot be loaded) shows its code in a rounded box in
// the secondary colour at 10 %.
class CurrencyLogo
{
public:
    // The width of the box: 42 in the phone layout, else 64.
    static int boxWidth(const QWidget *context);
    static QRectF box(double left, double centreY, int width);
    // Paints the logo of `currency` in `box`; `dpr` is the device's pixel ratio.
    static void paint(QPainter *painter, const QRectF &box, const Currency &currency, double dpr);
};
