#include "gui/home/home_page_for_tablet.h"

#include "gui/home/home_bar_parts.h"
#include "gui/kit/fab_button.h"

#include <QKeyEvent>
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
    : HomeListPage(QStringLiteral("homePageForTablet"), std::move(list), session, parent)
{
    column()->addWidget(list_, 1);
    followList();
    buildBar();
}

HomePageForTablet::~HomePageForTablet() = default;

void HomePageForTablet::buildBar()
{
    actions_ = homePeriodBarActions(list_);
    chooser_ = buildHomePeriodChooser(list_);
    showBar(QStringLiteral("homeTabletBar"), QString(), actions_, nullptr);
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
    HomeListPage::resizeEvent(event);
    updateFab();
}

void HomePageForTablet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        list_->pullToRefresh();
        event->accept();
        return;
    }
    HomeListPage::keyPressEvent(event);
}
