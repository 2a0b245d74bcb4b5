#pragma once

#include "base/book/user_session.h"
#include "base/records/filter/date_filter.h"

#include <QPointer>
#include <QWidget>

class EmptyListHintWidget;
class HomePageDataList;
class HomeTimeProvider;
class MainHeaderWidget;

// The top header of the phone list (`MainBillListTopHeaderMobile`): the header card of the
// list's period (the book's cover, not in preview); a tap opens the statistics page on that
// period, a tap on the card's book entry the book list.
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
// main list's picture (200 high) and the texts of the home period (`mainListEmptyTexts`): for a
// month "No bills for this month yet" and the hint to switch months. It follows the period of
// `homeTime` (a month without one) and the display language. With `lazy` the hint (whose picture
// is drawn from its vector file) is made when the widget is first shown on the screen, so a list
// that keeps it hidden behind its loading look (even if it was set visible for a moment while
// the list was made) spends nothing on it.
class MainBillListEmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainBillListEmptyWidget(
        HomeTimeProvider *homeTime = nullptr, bool lazy = false, QWidget *parent = nullptr);

    // The hint; null until it has been made.
    EmptyListHintWidget *hint() const { return hint_; }
    // Whether the hint has been made.
    bool isBuilt() const { return hint_ != nullptr; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void showTexts();

    QPointer<HomeTimeProvider> homeTime_;
    EmptyListHintWidget *hint_ = nullptr;
};
