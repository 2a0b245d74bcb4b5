#include "gui/home/home_page_for_tablet.h"

#include "base/home/check_month.h"
#include "base/home/main_bill_list_state.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/home/home_bar_parts.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/fab_button.h"
#include "gui/theme/icons.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The add button's distance from the bottom edge, and the gap it keeps above the list's end.
constexpr int kFabBottom = 24;
constexpr int kFabGap = 12;

} // namespace

HomePageForTablet::HomePageForTablet(UserSession &session, QWidget *parent)
    : HomePageForTablet(MainBillListForMobile::Options {}, session, parent)
{ }

HomePageForTablet::HomePageForTablet(
    MainBillListForMobile::Options list, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , list_(new MainBillListForMobile(session, std::move(list), nullptr))
    , barHolder_(new QWidget)
    , fab_(buildHomeAddBill(this))
{
    setObjectName(QStringLiteral("homePageForTablet"));
    // It takes the keys when it opens or is clicked (its keys reach it), but is no Tab stop:
    // it draws no mark of its own.
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *barLayout = new QVBoxLayout(barHolder_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(barHolder_);
    layout->addWidget(list_, 1);

    list_->homeTime().watch(this, [this](const DateFilter &period) {
        if (chooser_)
            chooser_->setPeriod(period);
    });
    list_->state().monthData.watch(this, [this](const HomePageDataList &) { updateFab(); });
    list_->state().loaded.watch(this, [this](bool) { updateFab(); });
    buildBar();
}

HomePageForTablet::~HomePageForTablet() = default;

void HomePageForTablet::onStart()
{
    list_->start();
}

void HomePageForTablet::onDispose()
{
    list_->dispose();
}

void HomePageForTablet::retranslate()
{
    buildBar();
    retranslateHomeAddBill(fab_);
}

void HomePageForTablet::buildBar()
{
    QPointer<HomePageForTablet> self(this);
    actions_.clear();
    actions_ << homePeriodBarActions(list_);
    chooser_ = buildHomePeriodChooser(list_);
    NXAppBar *bar = buildHomeBar(QString(), chooser_, actions_, nullptr, [self] {
        if (self)
            self->scrollToTop();
    });
    bar->setObjectName(QStringLiteral("homeTabletBar"));
    replaceHomeBar(barHolder_, bar_, bar);
}

QStringList HomePageForTablet::actionTooltips() const
{
    return homeBarTooltips(actions_);
}

void HomePageForTablet::scrollToTop()
{
    list_->scrollToTop();
}

void HomePageForTablet::updateFab()
{
    const bool shown = homeAddBillShown(session_, list_);
    fab_->setVisible(shown);
    const QSize hint = fab_->sizeHint();
    fab_->setGeometry((width() - hint.width()) / 2, height() - hint.height() - kFabBottom,
        hint.width(), hint.height());
    fab_->raise();
    // The list ends with room for the button and a gap above it, so its last row scrolls clear.
    list_->setFloatingRoom(shown ? hint.height() + kFabBottom + kFabGap : 0);
}

void HomePageForTablet::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    updateFab();
}

void HomePageForTablet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        list_->pullToRefresh();
        event->accept();
        return;
    }
    BasePage::keyPressEvent(event);
}
