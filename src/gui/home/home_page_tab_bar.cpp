/*
 * Draws the phone home's bottom bar and turns presses on it into calls. A tab's tap runs its own
 * callback, which passes 0 or 2 to the bar's callback, while the add button opens the bill editor
 * itself and tells the bar nothing. A tap does not move the selection: whoever holds the bar calls
 * `setSelected`, which hands the state on to both tabs. Tab texts and colours are read afresh at
 * each paint, so a change of theme or language needs only a repaint.
 */
#include "gui/home/home_page_tab_bar.h"

#include "base/intl/s.h"
#include "base/records/bill.h"
#include "gui/home/home_actions.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kTabIconSize = 24;
constexpr int kTabTextSize = 10;
constexpr int kTabLongPressMs = 500;

// The add button of the tab bar: a white plus in a circle of the secondary colour; a press
// opens the bill editor, a press held (or a right click) opens it on income.
class TabBarAddButton : public QWidget
{
public:
    TabBarAddButton()
        : timer_(new QTimer(this))
    {
        guardOwnDoubleClicks(this);
        setObjectName(QStringLiteral("tabBarAdd"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(48, 48);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(S::current().a11y_add_bill_btn());
        timer_->setSingleShot(true);
        timer_->setInterval(kTabLongPressMs);
        // Fires while the button is still down, so the income editor opens at 500 ms without
        // waiting for the release.
        QObject::connect(timer_, &QTimer::timeout, this, [this] {
            longPressed_ = true;
            HomeActions::openBillEditor(Bill::kTypeIncome);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::current().colorScheme.secondary);
        const QRectF circle(4, 4, width() - 8, height() - 8);
        painter.drawEllipse(circle);
        Icons::paint(&painter, circle.adjusted(4, 4, -4, -4), Icons::kAdd, Qt::white);
        if (hasKeyboardFocus(this))
            paintFocusOutline(painter, QRectF(rect()), width() / 2.0);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isPressKey(event)) {
            QWidget::keyPressEvent(event);
            return;
        }
        event->accept();
        HomeActions::openBillEditor();
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // A right press must not start the timer: `contextMenuEvent` answers it.
        if (event->button() != Qt::LeftButton)
            return;
        longPressed_ = false;
        timer_->start();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // A press is short only while the timer still runs. Released after 300 ms, it is stopped
        // here and the editor opens; after 600 ms it has already fired and opened the editor on
        // income, so the release adds nothing. A context menu in between has stopped it too, which
        // keeps one press from opening two editors.
        const bool wasLong = longPressed_ || !timer_->isActive();
        timer_->stop();
        if (!wasLong && rect().contains(event->position().toPoint()))
            HomeActions::openBillEditor();
    }
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        event->accept();
        timer_->stop();
        HomeActions::openBillEditor(Bill::kTypeIncome);
    }

private:
    QTimer *timer_;
    bool longPressed_ = false;
};

} // namespace

HomePageTabItemWidget::HomePageTabItemWidget(const QString &glyph, std::function<QString()> text,
    std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , glyph_(glyph)
    , text_(std::move(text))
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void HomePageTabItemWidget::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

QSize HomePageTabItemWidget::sizeHint() const
{
    // With a text the height is 6 + 24 + 16 + 6 = 52, the 16 being the 10 pixel text and 6 of
    // space; without one it is 36.
    return { 64, 6 + kTabIconSize + (text_ ? kTabTextSize + 6 : 0) + 6 };
}

void HomePageTabItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData &theme = AppTheme::current();
    const QColor color = selected_ ? theme.colorScheme.secondary : theme.hintColor;
    const int textHeight = text_ ? kTabTextSize + 6 : 0;
    // Centres icon and text as one block. At the hinted height of 52 the icon starts at 6 and the
    // text box at 6 + 24 + 2 = 32; a taller item shares the extra evenly above and below.
    const double top = (height() - kTabIconSize - textHeight) / 2.0;
    Icons::paint(&painter, QRectF((width() - kTabIconSize) / 2.0, top, kTabIconSize, kTabIconSize),
        glyph_, color);
    if (hasKeyboardFocus(this)) // around the icon and text, not the whole third of the bar
        paintFocusOutline(painter, QRectF((width() - 64) / 2.0, 2, 64, height() - 4), 8);
    if (!text_)
        return;
    QFont font = theme.bodySmall.font();
    font.setPixelSize(kTabTextSize);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, top + kTabIconSize + 2, width(), textHeight - 2),
        Qt::AlignHCenter | Qt::AlignTop, text());
}

void HomePageTabItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (onTap_)
        onTap_();
}

void HomePageTabItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A left release inside the item is a tap however long the press was; sliding off before
    // letting go cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

HomePageTabBar::HomePageTabBar(int selected, std::function<void(int)> onTap, QWidget *parent)
    : QWidget(parent)
    , selected_(selected)
    , onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("homePageTabBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bills_ = new HomePageTabItemWidget(
        Icons::kHome, [] { return S::current().bill(); },
        [this] {
            if (onTap_)
                onTap_(0);
        });
    bills_->setObjectName(QStringLiteral("tabBills"));
    add_ = new TabBarAddButton;
    assets_ = new HomePageTabItemWidget(
        QStringLiteral("credit_card"), [] { return S::current().asset_title_short(); },
        [this] {
            if (onTap_)
                onTap_(2);
        });
    assets_->setObjectName(QStringLiteral("tabAssets"));
    layout->addWidget(bills_, 1);
    // The add button has a fixed size, so a box of its own takes the middle third and keeps it
    // centred; at a bar width of 360 each part gets 120.
    auto *addBox = new QWidget;
    auto *addLayout = new QHBoxLayout(addBox);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add_, 0, Qt::AlignCenter);
    layout->addWidget(addBox, 1);
    layout->addWidget(assets_, 1);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { update(); });
    // The member already holds the index, but the tabs learn it only here, so this has to come
    // after both exist.
    setSelected(selected);
}

// Changes the look only and does not call `onTap_`. An index other than 0 or 2, such as 1, leaves
// both tabs unselected.
void HomePageTabBar::setSelected(int index)
{
    selected_ = index;
    bills_->setSelected(index == 0);
    assets_->setSelected(index == 2);
}

void HomePageTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ThemeData &theme = AppTheme::current();
    painter.fillRect(rect(), theme.canvasColor);
    painter.fillRect(QRectF(0, 0, width(), 0.5), withOpacity(theme.hintColor, 0.3));
}

void HomePageTabBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        bills_->update();
        assets_->update();
    }
}
