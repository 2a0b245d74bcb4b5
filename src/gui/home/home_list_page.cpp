/*
 * Joins a bill list, a bar holder and an add button into one page in two steps. The constructor
 * lays out the bar holder alone; the derived home then adds its widgets, follows the list and
 * builds the bar, because `buildBar` and `updateFab` are virtual and cannot reach it from the base
 * constructor.
 */
#include "gui/home/home_list_page.h"

#include "base/home/check_month.h"
#include "base/home/main_bill_list_state.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/home/home_bar_parts.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/fab_button.h"

#include <QPointer>
#include <QVBoxLayout>

// The add button is a child of the page but stays out of the column, as it floats over it.
HomeListPage::HomeListPage(
    const QString &name, MainBillListForMobile::Options list, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , list_(new MainBillListForMobile(session, std::move(list), nullptr))
    , barHolder_(new QWidget)
    , fab_(buildHomeAddBill(this))
{
    setObjectName(name);
    setFocusPolicy(Qt::ClickFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *barLayout = new QVBoxLayout(barHolder_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(barHolder_);
}

HomeListPage::~HomeListPage() = default;

QVBoxLayout *HomeListPage::column() const
{
    // The cast holds because the constructor installs a QVBoxLayout; a home must not replace it.
    return static_cast<QVBoxLayout *>(layout());
}

void HomeListPage::followList()
{
    list_->homeTime().watch(this, [this](const DateFilter &period) {
        // `chooser_` is looked up at the change, so the watch outlasts rebuilt bars and passes
        // over a bar without a chooser.
        if (chooser_)
            chooser_->setPeriod(period);
    });
    list_->state().monthData.watch(this, [this](const HomePageDataList &) { updateFab(); });
    list_->state().loaded.watch(this, [this](bool) { updateFab(); });
}

void HomeListPage::showBar(
    const QString &name, const QString &title, const QList<QWidget *> &actions, QWidget *leading)
{
    QPointer<HomeListPage> self(this);
    NXAppBar *bar = buildHomeBar(title, chooser_, actions, leading, [self] {
        if (self)
            self->scrollToTop();
    });
    bar->setObjectName(name);
    replaceHomeBar(barHolder_, bar_, bar);
}

QStringList HomeListPage::actionTooltips() const
{
    return homeBarTooltips(actions_);
}

void HomeListPage::onStart()
{
    list_->start();
}

void HomeListPage::onDispose()
{
    list_->dispose();
}

void HomeListPage::retranslate()
{
    buildBar();
    retranslateHomeAddBill(fab_);
}
