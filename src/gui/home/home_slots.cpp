#include "gui/home/home_slots.h"

#include "base/intl/s.h"
#include "gui/bill/bill_list_model.h"
#include "gui/bill/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/navigation/base_page.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A plain home of the narrow layouts until the real one exists: the app bar (with a menu
// button that opens the drawer, when there is one) over an empty body.
class NarrowHomeStandIn : public BasePage
{
public:
    NarrowHomeStandIn(DrawerFactory drawer, QWidget *parent)
        : BasePage(parent)
        , drawerFactory_(std::move(drawer))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QWidget *menu = nullptr;
        if (drawerFactory_) {
            menu = NXAppBar::buildSimpleBarAction([this] { openDrawer(); }, { .icon = QStringLiteral("menu") });
            menu->setObjectName(QStringLiteral("drawerButton"));
        }
        bar_ = NXAppBar::build(QString(), { .automaticallyImplyLeading = false, .leading = menu });
        layout->addWidget(bar_);
        layout->addStretch(1);
    }

    void openDrawer()
    {
        if (!drawer_) {
            drawer_ = new DrawerFrame(drawerFactory_, this);
            drawer_->setObjectName(QStringLiteral("drawer"));
        }
        drawer_->setGeometry(rect());
        drawer_->show();
        drawer_->raise();
    }

protected:
    void retranslate() override { bar_->setTitle(S::current().home_page()); }
    void resizeEvent(QResizeEvent *event) override
    {
        BasePage::resizeEvent(event);
        if (drawer_)
            drawer_->setGeometry(rect());
    }

private:
    // The drawer: its content 280 wide at the left over a scrim that closes it when tapped.
    class DrawerFrame : public QWidget
    {
    public:
        DrawerFrame(const DrawerFactory &factory, QWidget *parent)
            : QWidget(parent)
        {
            auto *layout = new QHBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget *content = factory(this);
            content->setFixedWidth(280);
            layout->addWidget(content);
            layout->addStretch(1);
            setAutoFillBackground(false);
        }

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(rect(), AppTheme::current().scrimColor);
        }
        void mouseReleaseEvent(QMouseEvent *event) override
        {
            if (event->position().x() > 280)
                hide();
        }
    };

    DrawerFactory drawerFactory_;
    NXAppBar *bar_;
    QPointer<DrawerFrame> drawer_;
};

// The home period's bills in the shared bill rows, until the desktop bill list exists.
class DesktopBillListStandIn : public BillListView
{
    static BillListViewOptions rowOptions()
    {
        BillListViewOptions options;
        options.row.showDate = true;
        return options;
    }

public:
    DesktopBillListStandIn(StateHolder<HomePageDataList> &data, QWidget *parent)
        : BillListView(rowOptions(), parent)
    {
        data.watch(this, [this](const HomePageDataList &list) {
            if (list.rangeList())
                billModel()->setList(*list.rangeList());
        });
    }
};

} // namespace

QWidget *makePhoneHome(DrawerFactory drawer, QWidget *parent)
{
    auto *home = new NarrowHomeStandIn(std::move(drawer), parent);
    home->setObjectName(QStringLiteral("PhoneHomeStandIn"));
    return home;
}

QWidget *makeTabletHome(QWidget *parent)
{
    auto *home = new NarrowHomeStandIn(nullptr, parent);
    home->setObjectName(QStringLiteral("TabletHomeStandIn"));
    return home;
}

QWidget *makeDesktopBillList(StateHolder<HomePageDataList> &data, QWidget *parent)
{
    auto *list = new DesktopBillListStandIn(data, parent);
    list->setObjectName(QStringLiteral("DesktopBillListStandIn"));
    return list;
}

void scrollDesktopBillListToTop(QWidget *list)
{
    if (auto *view = qobject_cast<QAbstractScrollArea *>(list))
        view->verticalScrollBar()->setValue(0);
}
