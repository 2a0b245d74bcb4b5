#pragma once

#include <QAbstractButton>

#include <functional>

// An iOS-style switch at 0.8 of its size, active in the theme's secondary colour. A toggle
// shows the new value and calls `onChanged` with it; without `onChanged` the switch is disabled.
// The second half of a double click toggles it only after a click of its own (`OwnDoubleClick`).
// Reached by Tab with an outline (Space or Return turns it), not taken by a click; in a tappable
// row the row is the stop instead (`RowSurface::setOnTap`).
class NXSwitchWidget : public QAbstractButton
{
    Q_OBJECT
public:
    NXSwitchWidget(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return value_; }
    // The page's value after a change (a refused change sets the old one back).
    void setValue(bool value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override { }

private:
    bool value_;
    std::function<void(bool)> onChanged_;
};

// The same switch, hidden from accessibility tools (the row's text describes it).
class ExcludeSemanticsSwitch : public NXSwitchWidget
{
    Q_OBJECT
public:
    ExcludeSemanticsSwitch(
        bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
};
