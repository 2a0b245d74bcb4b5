#pragma once

#include <QWidget>

class QLabel;
class SheetOptionColoredItemWidget;
class SimpleSheetHeaderWidget;

// The region sheet of the image panel ("Image upload too slow?"): "Location", the hint, and the
// two regions as coloured options with the device's region marked. Choosing one stores it
// (`LocationChoice::choose`: the next upload uses that region's token, and the region rows shown
// name it) and closes the sheet.
class ImageLocationSheet : public QWidget
{
    Q_OBJECT
public:
    explicit ImageLocationSheet(QWidget *parent = nullptr);

    SheetOptionColoredItemWidget *chinaOption() const { return china_; }
    SheetOptionColoredItemWidget *overseasOption() const { return overseas_; }

    static constexpr QRgb kChinaColor = 0xFF25B87A;
    static constexpr QRgb kOverseasColor = 0xFF6592FD;

private:
    void choose(bool overseas);

    SimpleSheetHeaderWidget *header_;
    QLabel *hint_;
    SheetOptionColoredItemWidget *china_;
    SheetOptionColoredItemWidget *overseas_;
};
