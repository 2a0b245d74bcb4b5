#pragma once

#include "base/book/user_session.h"
#include "base/records/filter/date_filter.h"

#include <QWidget>

class HomePageDataList;
class MainHeaderWidget;

// The top header of the phone list (`MainBillListTopHeaderMobile`): the header card of the
// list's period (the book's cover, not in preview); a tap opens the statistics page on that
// period.
class MainBillListTopHeaderMobile : public QWidget
{
    Q_OBJECT
public:
    // The card shows the book of `session`.
    explicit MainBillListTopHeaderMobile(UserSession &session, QWidget *parent = nullptr);

    void setList(const HomePageDataList &list);
    MainHeaderWidget *header() const { return header_; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    MainHeaderWidget *header_;
    DateFilter period_;
};

// The empty state of the main lists (`MainBillListEmptyWidget`): the empty-list hint with the
// main list's picture (200 high), "No bills for this month yet" and the hint to switch months.
// With `lazy` the hint (whose picture is drawn from its vector file) is made when the widget is
// first shown on the screen, so a list that keeps it hidden behind its loading look (even if it
// was set visible for a moment while the list was made) spends nothing on it.
class MainBillListEmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainBillListEmptyWidget(bool lazy = false, QWidget *parent = nullptr);
    // Whether the hint has been made.
    bool isBuilt() const { return built_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();

    bool built_ = false;
};
