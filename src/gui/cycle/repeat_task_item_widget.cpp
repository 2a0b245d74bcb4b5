/*
 * Lays out one repeat task as a clickable card: icon, titles and badge on top, amount and number
 * of runs below, then the schedule beside the button to the bills. The constructor builds the card
 * once from the texts that RepeatTaskCard::of() prepares; there is no update method, so a changed
 * task needs a new widget. Text styles are passed as functions that read the theme when they are
 * called. Mouse and keyboard both end in the onTap callback, while the bills button has its own.
 */
#include "gui/cycle/repeat_task_item_widget.h"

#include "base/config/server_host_config.h"
#include "base/cycle/repeat_task_card.h"
#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/network_image_wrapper.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tappable.h"
#include "gui/kit/themed_label.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 28;

// Types 2 and 3 get a drawn symbol in the theme's secondary colour and need no picture. The other
// types show the picture of their category, or a general one from the resource server when there
// is no category or its icon is empty.
QWidget *taskIcon(const RepeatTask &task)
{
    if (task.type == 2 || task.type == 3) {
        auto *icon = new IconButton(
            task.type == 2 ? QStringLiteral("swap_horiz") : QStringLiteral("credit_card"));
        icon->setIconSize(18);
        icon->setButtonSize(kIconSize);
        const auto colour = [icon] {
            icon->setCircleColor(withOpacity(AppTheme::current().colorScheme.secondary, 0.15));
            icon->setIconColor(AppTheme::current().colorScheme.secondary);
        };
        // Coloured once now and again at each theme change, because the setters take plain
        // colours. The icon is the connection's context object, so the connection ends when the
        // icon is deleted.
        colour();
        QObject::connect(&AppTheme::instance(), &AppTheme::changed, icon, colour);
        // Clicks on the symbol pass through to the card; otherwise the button would take them and
        // the tap would not open the task.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        return icon;
    }
    // Both branches give an optional by value, and the const reference keeps that temporary alive
    // to the end of the function. A task without data is treated like one without a category.
    const std::optional<Category> &category = task.data ? task.data->category : std::nullopt;
    const QString url = category && !category->icon.isEmpty()
        ? category->icon
        : ServerHostConfig::getResUrl(QStringLiteral("cateic_other.png"));
    auto *image = new NetworkImageWrapper(url, kIconSize, kIconSize);
    image->setClipOval(true);
    // Without its picture (offline) the title starts at the card's edge, not after an empty box.
    image->hideWhenFailed();
    return image;
}

QLabel *styled(const QString &text, std::function<TextStyle()> style)
{
    auto *label = new ThemedLabel(text, std::move(style));
    return label;
}

// Without a valid colour the one from bodyLarge stays, as for the number of runs; the amount
// passes the colour of its bill type.
TextStyle bold18(const QColor &color = QColor())
{
    TextStyle style = AppTheme::current().bodyLarge;
    style.pixelSize = 18;
    style.weight = QFont::Bold;
    if (color.isValid())
        style.color = color;
    return style;
}

} // namespace

RepeatTaskItemWidget::RepeatTaskItemWidget(const RepeatTask &task, std::function<void()> onTap,
    std::function<void()> onBills, QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    // The card is a Tab stop, opened by Return, Enter or Space as by a tap.
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    setObjectName(QStringLiteral("RepeatTaskItemWidget"));
    setCursor(Qt::PointingHandCursor);
    const S &s = S::current();
    const RepeatTaskCard card = RepeatTaskCard::of(task);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    icon_ = taskIcon(task);
    first->addWidget(icon_, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = styled(card.title, [] {
        TextStyle style = AppTheme::current().bodyLarge;
        style.pixelSize = 16;
        return style;
    });
    titles->addWidget(title_);
    // An empty remark adds no label at all, so the title is not followed by a blank line.
    if (!card.remark.isEmpty())
        titles->addWidget(styled(card.remark, [] { return AppTheme::current().bodySmall; }));
    first->addLayout(titles, 1);
    first->addWidget(new StatusBadgeWidget(card.statusText, QColor::fromRgba(card.statusColor)), 0,
        Qt::AlignTop);
    layout->addLayout(first);

    auto *second = new QHBoxLayout;
    auto *money = new QVBoxLayout;
    money->setSpacing(2);
    money->addWidget(styled(s.repeattask_money(), [] { return AppTheme::current().bodySmall; }));
    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(2);
    // The type is copied for the style function, which can be called after the constructor has
    // returned, when the reference to the task may no longer be valid.
    const int type = task.type;
    amount_
        = styled(card.amount, [type] { return bold18(getBillColor(type, AppTheme::isDark())); });
    amountRow->addWidget(amount_);
    if (card.feeKind != RepeatTaskCard::FeeKind::None) {
        // The extra amount has a colour of its own, apart from the task's type: a fee is coloured
        // as bill type 0, the other kind as type 1.
        const int colourType = card.feeKind == RepeatTaskCard::FeeKind::Fee ? 0 : 1;
        amountRow->addWidget(styled(card.feeText, [colourType] {
            TextStyle style = AppTheme::current().bodyMedium;
            style.color = getBillColor(colourType, AppTheme::isDark());
            return style;
        }));
    }
    // The stretch takes the spare width, so the fee stays right beside the amount.
    amountRow->addStretch(1);
    money->addLayout(amountRow);
    second->addLayout(money, 1);
    auto *count = new QVBoxLayout;
    count->setSpacing(2);
    auto *countTitle = styled(s.repeattask_count(), [] { return AppTheme::current().bodySmall; });
    countTitle->setAlignment(Qt::AlignRight);
    count->addWidget(countTitle);
    auto *countValue = styled(card.count, [] { return bold18(); });
    countValue->setAlignment(Qt::AlignRight);
    count->addWidget(countValue);
    second->addLayout(count);
    layout->addLayout(second);

    layout->addWidget(new DividerLine);
    auto *last = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    auto *schedule = styled(card.schedule, [] { return AppTheme::current().bodySmall; });
    schedule->setWordWrap(true);
    lines->addWidget(schedule);
    if (card.runLine) {
        run_ = styled(*card.runLine, [] { return AppTheme::current().bodySmall; });
        lines->addWidget(run_);
    }
    last->addLayout(lines, 1);
    auto *bills = new IconButton(QStringLiteral("receipt_long"));
    bills->setIconSize(18);
    bills->setButtonSize(32);
    // In the hint colour of the theme in use.
    bills->setIconColor(AppTheme::current().hintColor);
    connect(&AppTheme::instance(), &AppTheme::changed, bills,
        [bills] { bills->setIconColor(AppTheme::current().hintColor); });
    // The callback moves into the connection and is not kept as a member, so the button's signal
    // is its one way in. An empty callback is allowed and makes the button do nothing.
    connect(bills, &QAbstractButton::clicked, this, [onBills = std::move(onBills)] {
        if (onBills)
            onBills();
    });
    bills_ = bills;
    last->addWidget(bills, 0, Qt::AlignVCenter);
    layout->addLayout(last);
}

void RepeatTaskItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
    // The outline is drawn one pixel inside the card, since painting is clipped at the widget's
    // edge: on a card 300 wide it runs from 1 to 299.
    if (hasKeyboardFocus(this))
        paintFocusOutline(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

void RepeatTaskItemWidget::keyPressEvent(QKeyEvent *event)
{
    // The tap may make the list anew and delete this widget: nothing of it is touched after.
    if (!tappable_keys::tapByKey(event, onTap_))
        QWidget::keyPressEvent(event);
}

void RepeatTaskItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
    QWidget::mouseReleaseEvent(event);
}
