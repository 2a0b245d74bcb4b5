#pragma once

#include <QMargins>
#include <QWidget>

class QPainter;

#include <functional>
#include <optional>

// A check box of 18 x 18 (the packaged pictures "ic_checkbox_on/off", in the secondary and the
// hint colour) with `padding` around it. Without `onChanged` it is only a picture. With it, a tap
// anywhere in the padded area inverts the shown value and calls `onChanged` with it, unless
// `canChange` answers anything but none or true. The shown value follows the caller's `isOn`
// when the caller passes a different one (`setIsOn`).
class NXCheckBox : public QWidget
{
    Q_OBJECT
public:
    using CanChange = std::function<std::optional<bool>()>;

    NXCheckBox(bool isOn, std::function<void(bool)> onChanged = {}, CanChange canChange = {},
        QMargins padding = {}, QWidget *parent = nullptr);

    bool isOn() const { return isOn_; }
    // The caller rebuilt the box with `isOn`: it is shown when it differs from the last one
    // passed.
    void setIsOn(bool isOn);
    QSize sizeHint() const override;
    // Paints the 18 x 18 picture of a box showing `isOn` into `box` (also for rows of item views,
    // which draw the box without a widget).
    static void paintBox(QPainter *painter, const QRectF &box, bool isOn);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool isOn_;
    bool callerIsOn_;
    std::function<void(bool)> onChanged_;
    CanChange canChange_;
    QMargins padding_;
};
