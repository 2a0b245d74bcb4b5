#pragma once

#include "base/records/filter/date_filter.h"

#include <QWidget>

#include <functional>

class QLabel;
class UserSession;

// The period chooser of the home app bars and the calendar card's header: the period's title in
// the app bar's title style and a down arrow. A tap opens the year-month chooser sheet on the
// period (with the display-mode section, years from 1990 to ten after the current one); a choice
// calls `onChanged` with the old and the new period. The section shows `session`'s current book.
// Reached by Tab (an outline in the brand colour, not taken by a click); Return, Enter or Space
// open the chooser as a tap does.
class AppBarChoseMonthWidget : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DateFilter &oldPeriod, const DateFilter &newPeriod)>;

    AppBarChoseMonthWidget(const DateFilter &period, OnChanged onChanged, UserSession &session,
        QWidget *parent = nullptr);

    void setPeriod(const DateFilter &period);
    const DateFilter &period() const { return period_; }
    QString titleText() const;
    // What a tap does: opens the chooser sheet.
    void openChooser();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    UserSession &session_;
    DateFilter period_;
    OnChanged onChanged_;
    QLabel *title_;
    QWidget *arrow_;
    bool pressed_ = false;
};
