/*
 * Shows the home period between two step buttons and writes the user's choices back to it. A step
 * or a choice updates the shared home period, not the chooser directly; the watch set up in the
 * constructor then passes the new period to the chooser, so a change made elsewhere shows in the
 * same way. The all-time card wraps this header and adds nothing to it.
 */
#include "gui/home/dash_board_calendar_header_view.h"

#include "base/home/check_month.h"
#include "base/home/home_layout_rules.h"
#include "base/utils/clock.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/kit/icon_button.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

// The chooser on a card-coloured surface.
class HeaderChooserSurface : public QWidget
{
public:
    explicit HeaderChooserSurface(QWidget *content)
    {
        // Adding the content to this layout makes the surface its parent, so it is placed and
        // deleted with the surface.
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(8, 2, 8, 2);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::current().cardColor);
        painter.drawRoundedRect(QRectF(rect()), 24, 24);
    }
};

// The button is made without a parent and gets one from the layout it is added to. It is given its
// colours as values, so they are set again at each change of theme; that connection ends with the
// button.
IconButton *headerStepButton(const QString &glyph)
{
    auto *button = new IconButton(glyph);
    button->setIconSize(20);
    button->setButtonSize(36);
    button->setCircleColor(AppTheme::current().cardColor);
    button->setIconColor(AppTheme::current().hintColor);
    QObject::connect(&AppTheme::instance(), &AppTheme::changed, button, [button] {
        button->setCircleColor(AppTheme::current().cardColor);
        button->setIconColor(AppTheme::current().hintColor);
    });
    return button;
}

} // namespace

DashBoardCalendarHeaderView::DashBoardCalendarHeaderView(
    HomeTimeProvider &homeTime, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , homeTime_(homeTime)
    , left_(headerStepButton(Icons::kChevronLeft))
    , chooser_(new AppBarChoseMonthWidget(
          homeTime.get(),
          [this](const DateFilter &, const DateFilter &chosen) {
              homeTime_.update([&chosen](DateFilter &period) { period = chosen; });
          },
          session))
    , right_(headerStepButton(Icons::kChevronRight))
{
    setObjectName(QStringLiteral("calendarHeader"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    left_->setObjectName(QStringLiteral("calendarHeaderLeft"));
    right_->setObjectName(QStringLiteral("calendarHeaderRight"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(left_);
    // This stretch and its twin after the chooser share the free width equally and keep the
    // chooser in the middle.
    layout->addStretch(1);
    layout->addWidget(new HeaderChooserSurface(chooser_));
    layout->addStretch(1);
    layout->addWidget(right_);
    connect(left_, &QAbstractButton::clicked, this, [this] { onLeft(); });
    connect(right_, &QAbstractButton::clicked, this, [this] { onRight(); });
    homeTime_.watch(this, [this](const DateFilter &period) { chooser_->setPeriod(period); });
}

void DashBoardCalendarHeaderView::onLeft()
{
    step(-1);
}

void DashBoardCalendarHeaderView::onRight()
{
    step(1);
}

void DashBoardCalendarHeaderView::step(int direction)
{
    // -1 steps back, 1 forward. The next period is worked out in full before `update` runs, so the
    // rule sees the old period unchanged.
    const DateFilter next
        = HomeLayoutRules::calendarHeaderStep(homeTime_.get(), direction, Clock::now().date());
    homeTime_.update([&next](DateFilter &period) { period = next; });
}

// Takes no home data, so there is nothing to reload.
CalendarDashBoardAll::CalendarDashBoardAll(
    HomeTimeProvider &homeTime, UserSession &session, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("calendarAll"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DashBoardCalendarHeaderView(homeTime, session));
}
