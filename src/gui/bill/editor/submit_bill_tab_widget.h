#pragma once

#include <QColor>
#include <QStringList>
#include <QTabBar>

#include <functional>

// The tab bar of the bill editor's title in new mode: one tab per bill kind over the editor's
// stacked pages. The selected label and its indicator (as wide as the label) take the colour of
// the current bill type, the other labels the theme's disabled colour; labels are 16 pixels bold
// and always shown in full. Every change of the current tab, by a tap or by the page, is handed
// to `onTap` with the tab's index.
class SubmitBillTabWidget : public QTabBar
{
    Q_OBJECT
public:
    // Starts on `current` without calling `onTap`.
    SubmitBillTabWidget(const QStringList &titles, int current,
        std::function<void(int index)> onTap, QWidget *parent = nullptr);

    QStringList titles() const;
    // The colour of the selected tab (the current bill type's); the unselected labels take
    // `unselected`. Sets the tab bar's width so that every tab shows in full.
    void setColors(const QColor &selected, const QColor &unselected);
    QColor selectedColor() const { return selected_; }
    QColor unselectedColor() const { return unselected_; }

private:
    std::function<void(int)> onTap_;
    QColor selected_;
    QColor unselected_;
};
