#include "gui/home/main_bill_list_top_header_mobile.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/records/home_page_data_list.h"
#include "gui/home/home_actions.h"
#include "gui/home/main_header_widget.h"
#include "gui/kit/empty_list_hint_widget.h"

#include <QMouseEvent>
#include <QVBoxLayout>

MainBillListTopHeaderMobile::MainBillListTopHeaderMobile(UserSession &session, QWidget *parent)
    : QWidget(parent)
    , header_(new MainHeaderWidget(session))
    , period_(DateFilter::newMonthFilter())
{
    setObjectName(QStringLiteral("mainListTopHeader"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(header_);
}

void MainBillListTopHeaderMobile::setList(const HomePageDataList &list)
{
    period_ = list.dateFilter;
    header_->setList(list);
}

void MainBillListTopHeaderMobile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        HomeActions::openStatistics(period_.year(), period_.month());
}

MainBillListEmptyWidget::MainBillListEmptyWidget(bool lazy, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("mainListEmpty"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The hint keeps the texts it is made with: a new one follows a change of language.
    connect(&languageProvider(), &StateHolderBase::changed, this, [this] {
        if (built_)
            build();
    });
    if (!lazy)
        build();
}

void MainBillListEmptyWidget::showEvent(QShowEvent *event)
{
    if (!built_)
        build();
    QWidget::showEvent(event);
}

void MainBillListEmptyWidget::build()
{
    built_ = true;
    if (QLayoutItem *old = layout()->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    auto *hint = new EmptyListHintWidget(S::current().main_bill_empty_title(),
        S::current().main_bill_empty_hint(), QStringLiteral("assets/icons/ic_main_empty.svg"), 200);
    layout()->addWidget(hint);
    // Made while shown: in this frame, not when the layout gets round to showing it.
    if (isVisible())
        hint->show();
}
