#pragma once

#include <QWidget>

#include <memory>

class DateFilterPickWidget;
class StatFilterHolders;
class StatPeriodBarState;
class UserSession;

// The period bar of the statistics page: the period bar over the page's period and books, on
// the surface colour with a divider line at its bottom. A step or a picked month becomes the
// page's period with one reload, at most one change per 300 ms (StatPeriodBarState).
class StatDateFilterPickWidget : public QWidget
{
public:
    // `session`: the signed-in user and current book the year-month chooser is for.
    StatDateFilterPickWidget(
        StatFilterHolders &holders, UserSession &session, QWidget *parent = nullptr);
    ~StatDateFilterPickWidget() override;

    DateFilterPickWidget *bar() const { return bar_; }
    // Takes the current theme's colours again.
    void applyTheme();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatFilterHolders &holders_;
    std::unique_ptr<StatPeriodBarState> state_;
    DateFilterPickWidget *bar_;
};
