/*
 * Draws one installment plan as a card that can be tapped: title and status, the remaining sums, a
 * box with dates and counter, and a note if there is one. The constructor has
 * `InstallmentCard::of` turn the plan into finished texts and lays them out once; nothing here
 * updates them later, so a changed plan or a later time needs a new widget. The mouse and key
 * handlers lead to the same `onTap_`, while the note has a callback of its own. `paintEvent` draws
 * the card's background and, for keyboard users, the focus outline.
 */
#include "gui/cycle/installment_item_widget.h"

#include "base/cycle/installment_card.h"
#include "base/intl/s.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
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

// Passed to the labels as a function, not as a finished style, so that each call reads the theme
// current at that moment.
TextStyle planBoldMoney()
{
    TextStyle style = AppTheme::current().bodyLarge;
    style.pixelSize = 16;
    style.weight = QFont::Bold;
    return style;
}

TextStyle planHintSmall()
{
    TextStyle style = AppTheme::current().bodySmall;
    style.color = AppTheme::current().hintColor;
    return style;
}

// A money text in bold 16 over its label in the hint style, centred.
QLayout *planMoneyItem(const QString &money, const QString &label)
{
    // Made without a parent: the caller's `addLayout` takes ownership of the column and gives its
    // labels their parent widget.
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *value = new ThemedLabel(money, planBoldMoney);
    value->setAlignment(Qt::AlignHCenter);
    column->addWidget(value);
    auto *caption = new ThemedLabel(label, planHintSmall);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return column;
}

// The box with the dates and the counter: the hint colour at 10 % behind, corners of 6.
class PlanDatesBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(AppTheme::current().hintColor, 0.1));
        p.drawRoundedRect(rect(), 6, 6);
    }
};

} // namespace

// A plan without a `dataId` gets the id -1. With an empty `onTap` the card is no Tab stop and a
// click on it calls nothing.
InstallmentItemWidget::InstallmentItemWidget(const Installment &plan, qint64 nowSeconds,
    std::function<void()> onTap, std::function<void()> onNote, QWidget *parent)
    : QWidget(parent)
    , planId_(plan.dataId.value_or(-1))
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    // The card is a Tab stop, opened by Return, Enter or Space as by a tap.
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    setObjectName(QStringLiteral("InstallmentItemWidget"));
    setCursor(Qt::PointingHandCursor);
    const S &s = S::current();
    // `nowSeconds` is handed in by the caller rather than read from the clock here, so cards built
    // with the same value are judged at the same moment.
    const InstallmentCard card = InstallmentCard::of(plan, nowSeconds);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    title_ = new ThemedLabel(card.title, [] {
        TextStyle style = AppTheme::current().bodyLarge;
        style.weight = QFont::Medium;
        return style;
    });
    titles->addWidget(title_);
    // Without an asset no label is added, so the title stands alone instead of over an empty line.
    if (!card.asset.isEmpty())
        titles->addWidget(
            new ThemedLabel(card.asset, [] { return AppTheme::current().bodySmall; }));
    header->addLayout(titles, 1);
    header->addWidget(new StatusBadgeWidget(card.statusText, QColor::fromRgba(card.statusColor)), 0,
        Qt::AlignTop);
    layout->addLayout(header);

    layout->addWidget(new DividerLine);
    auto *money = new QHBoxLayout;
    // Equal stretch gives each of the three sums a third of the width, whatever the length of its
    // text.
    money->addLayout(planMoneyItem(card.leftMoney, s.installment_left_money()), 1);
    money->addLayout(planMoneyItem(card.leftFee, s.installment_left_fee()), 1);
    money->addLayout(planMoneyItem(card.leftPay, s.installment_left_pay()), 1);
    layout->addLayout(money);

    auto *box = new PlanDatesBox;
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(10, 8, 12, 8);
    auto *dates = new QVBoxLayout;
    dates->setSpacing(2);
    dates->addWidget(new ThemedLabel(card.startLine, [] { return AppTheme::current().bodySmall; }));
    // The line for the next date exists only when the card has one; otherwise the box holds just
    // the start line and the counter.
    if (card.nextLine) {
        next_ = new ThemedLabel(*card.nextLine, [] { return AppTheme::current().bodySmall; });
        dates->addWidget(next_);
    }
    boxRow->addLayout(dates, 1);
    boxRow->addWidget(new ThemedLabel(card.counter, planBoldMoney), 0, Qt::AlignVCenter);
    layout->addWidget(box);

    // `onNote` is used only here: for a plan without a note the callback is dropped unused.
    if (card.note) {
        auto *note = new Tappable<QWidget>(std::move(onNote));
        note->setObjectName(QStringLiteral("installmentNote"));
        note->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto *icon = new IconButton(Icons::kInfo);
        icon->setIconSize(16);
        icon->setButtonSize(16);
        icon->setIconColor(AppTheme::current().hintColor);
        // The icon holds a plain colour, unlike the labels, which get a style function, so it has
        // to be set again when the theme changes. With the icon as the connection's context, the
        // connection ends when the icon is deleted.
        connect(&AppTheme::instance(), &AppTheme::changed, icon,
            [icon] { icon->setIconColor(AppTheme::current().hintColor); });
        // Clicks on the glyph fall through to the note, so that the icon and the text act as one
        // target.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setFocusPolicy(Qt::NoFocus); // a glyph of the note, which is the Tab stop
        row->addWidget(icon);
        row->addWidget(new ThemedLabel(*card.note, planHintSmall), 1);
        note_ = note;
        layout->addWidget(note);
    }
}

void InstallmentItemWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(&painter, rect());
    // The outline is drawn last, over the background, and one pixel inside the edge so that its
    // stroke is not cut off: a card of 300 by 120 gets an outline rectangle of 298 by 118.
    if (hasKeyboardFocus(this))
        paintFocusOutline(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

void InstallmentItemWidget::keyPressEvent(QKeyEvent *event)
{
    // The tap may make the list anew and delete this widget: nothing of it is touched after.
    if (!tappable_keys::tapByKey(event, onTap_))
        QWidget::keyPressEvent(event);
}

void InstallmentItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
    QWidget::mouseReleaseEvent(event);
}
