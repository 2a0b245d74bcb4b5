#pragma once

#include <QAbstractButton>

#include <functional>

// One entry of the search page's top row: its title followed by a drop-down arrow (up while
// its panel is open), both in the secondary colour while open or active, in the main text
// colour otherwise. A tap takes the focus from the search box (hiding the keyboard), then runs
// the action.
class SearchFilterButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit SearchFilterButton(std::function<void()> onTap, QWidget *parent = nullptr);

    void setOpen(bool open);
    void setActive(bool active);
    bool isOpen() const { return open_; }
    bool isActive() const { return active_; }
    // The title and arrow colour now.
    QColor foreground() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> onTap_;
    bool open_ = false;
    bool active_ = false;
};
