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
//
// By the keyboard the bar is one Tab stop (a click does not give it the keys). While it holds them
// one tab is marked with the kit's focus outline, the current one as the keys arrive; Left and
// Right (Home and End) move the mark, Return, Enter or Space choose the marked tab. Moving the
// mark alone changes nothing: each tab switches the editor's bill type, so one is chosen only
// when the user says so.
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
    // The tab the keys' outline is on (the current one unless Left or Right moved it).
    int keyIndex() const { return keyIndex_; }

protected:
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void markTab(int index);

    int keyIndex_ = 0;
    std::function<void(int)> onTap_;
    QColor selected_;
    QColor unselected_;
};
