#pragma once

#include <QWidget>

#include <functional>

class QTimer;

// One part of the phone home's tab bar (`HomePageTabItemWidget`): its icon over its optional
// text, 6 from the top and bottom, in the secondary colour when selected, else the hint colour.
// Reached by Tab (an outline, not taken by a click); Return, Enter or Space tap it.
class HomePageTabItemWidget : public QWidget
{
    Q_OBJECT
public:
    HomePageTabItemWidget(const QString &glyph, std::function<QString()> text,
        std::function<void()> onTap, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString text() const { return text_ ? text_() : QString(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString glyph_;
    std::function<QString()> text_;
    std::function<void()> onTap_;
    bool selected_ = false;
};

// The bottom bar of the phone home (`HomePageTabBar`) on the canvas colour with a hairline on
// top: the bills tab (index 0), the add button (the bill editor; a long press or a right click
// opens it on income), the accounts tab (index 2). A tap on a tab calls `onTap` with its index.
// All three are reached by Tab; Return, Enter or Space press the one that has the keys.
class HomePageTabBar : public QWidget
{
    Q_OBJECT
public:
    HomePageTabBar(int selected, std::function<void(int)> onTap, QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    HomePageTabItemWidget *billTab() const { return bills_; }
    HomePageTabItemWidget *assetTab() const { return assets_; }
    QWidget *addButton() const { return add_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int selected_;
    std::function<void(int)> onTap_;
    HomePageTabItemWidget *bills_;
    QWidget *add_;
    HomePageTabItemWidget *assets_;
};
