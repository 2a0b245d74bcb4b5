/*
 * Puts the header card and the empty-list hint of the main lists into thin widgets that hold
 * little state of their own. The header keeps the period of the last list it was given, and a
 * later tap reads that copy. The empty state funnels language changes, period changes and its own
 * building into one text refresh, which does nothing until the hint exists.
 */
#include "gui/home/main_bill_list_top_header_mobile.h"

#include "base/bookmanage/book_list_page_args.h"
#include "base/home/check_month.h"
#include "base/home/home_layout_rules.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/home_page_data_list.h"
#include "gui/home/home_actions.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/main_header_widget.h"
#include "gui/kit/own_double_click.h"

#include <QMouseEvent>
#include <QVBoxLayout>

MainBillListTopHeaderMobile::MainBillListTopHeaderMobile(UserSession &session, QWidget *parent)
    : QWidget(parent)
    , header_(new MainHeaderWidget(session))
    , period_(DateFilter::newMonthFilter())
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("mainListTopHeader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(header_);
    header_->setOnBookEntry([] { openPage(BookListPageArgs {}); });
}

void MainBillListTopHeaderMobile::setList(const HomePageDataList &list)
{
    // Kept apart from the card because a tap comes later, when `list` may be gone.
    period_ = list.dateFilter;
    header_->setList(list);
}

void MainBillListTopHeaderMobile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, so a press dragged off the header ends
    // outside `rect()` and opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        HomeActions::openStatistics(period_.year(), period_.month());
}

MainBillListEmptyWidget::MainBillListEmptyWidget(
    HomeTimeProvider *homeTime, bool lazy, QWidget *parent)
    : QWidget(parent)
    , homeTime_(homeTime)
{
    setObjectName(QStringLiteral("mainListEmpty"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&languageProvider(), &StateHolderBase::changed, this, [this] { showTexts(); });
    if (homeTime)
        connect(homeTime, &StateHolderBase::changed, this, [this] { showTexts(); });
    if (!lazy)
        build();
}

void MainBillListEmptyWidget::showEvent(QShowEvent *event)
{
    // Later shows find the hint in place, so it is built once.
    if (!hint_)
        build();
    QWidget::showEvent(event);
}

void MainBillListEmptyWidget::build()
{
    hint_ = new EmptyListHintWidget(
        QString(), QString(), QStringLiteral("assets/icons/ic_main_empty.svg"), 200);
    layout()->addWidget(hint_);
    showTexts();
    // Made while shown: in this frame, not when the layout gets round to showing it.
    if (isVisible())
        hint_->show();
}

void MainBillListEmptyWidget::showTexts()
{
    if (!hint_)
        return;
    // `homeTime_` is a QPointer: it also turns null when the provider is destroyed, and the texts
    // then fall back to a month's.
    const DateFilter period = homeTime_ ? homeTime_->get() : DateFilter::newMonthFilter();
    const HomeLayoutRules::EmptyListTexts texts = HomeLayoutRules::mainListEmptyTexts(period);
    hint_->setTexts(texts.title, texts.hint);
}
