/*
 * Shows one month's balance sheet as a tile of a timeline. The tile paints the circle, month, year
 * and connecting lines itself and, when its sheet is set, puts a card beside them. The card fills
 * its labels from the sheet and from the BalanceSheetChange worked out of it, and a release on it
 * hands the sheet and session to the detail page. The card alone connects to the theme's change
 * signal here and passes the switch on to its chip and tag, while painted colours are read at each
 * paint.
 */
#include "gui/asset_record/balance_sheet_month_card.h"

#include "base/asset_record/balance_sheet_change.h"
#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/asset_record/balance_sheet_detail_page.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_glyph.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kIndicatorSize = 30;
// The 30 px circle centred in this strip leaves 7 px on each side. The tile's left margin is the
// same constant, so the card starts where the strip ends.
constexpr int kTimelineWidth = 44;
const QColor kAssetBlue(0x37, 0x92, 0xFA);
const QColor kLiabilityOrange(0xFC, 0xAD, 0x52);

// One format for the net, asset and liability figures. It runs only while a card is built, so a
// card keeps the currency sign it was built with.
QString monthCardMoney(double value)
{
    return formatMoney(value, -1, CurrencySigns::getCommonCurrencySign(), 2, false, true);
}

// Changes a copy of the theme's style, so the shared bodyMedium keeps its own size and weight; the
// colour stays that of bodyMedium.
TextStyle monthCardBold(int size)
{
    TextStyle style = AppTheme::current().bodyMedium;
    style.pixelSize = size;
    style.weight = QFont::Bold;
    return style;
}

// The share of the assets in blue over the liabilities in orange, 5 high.
class AssetShareBar : public QWidget
{
public:
    // The clamp keeps the blue part inside the bar: a share of 1.3 fills it and one of -0.2 leaves
    // it all orange.
    explicit AssetShareBar(double share)
        : share_(std::clamp(share, 0.0, 1.0))
    {
        setFixedHeight(5);
        setObjectName(QStringLiteral("assetShareBar"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF r = rect();
        painter.setBrush(kLiabilityOrange);
        painter.drawRoundedRect(r, 2.5, 2.5);
        // Blue goes on top of the full orange bar: at 200 px wide, a share of 0.25 covers the left
        // 50 px. The orange must be painted first or it would hide the blue.
        if (share_ > 0) {
            painter.setBrush(kAssetBlue);
            painter.drawRoundedRect(
                QRectF(r.left(), r.top(), r.width() * share_, r.height()), 2.5, 2.5);
        }
    }

private:
    double share_;
};

} // namespace

// The chip knows no amount, so it passes 0 and uses the temporary change only for the format of
// rateText(). rising_ is declared before the arrow and so is set by the time the arrow's callback
// can ask for color().
BalanceSheetChangeLabelWidget::BalanceSheetChangeLabelWidget(
    double rate, bool rising, QWidget *parent)
    : QWidget(parent)
    , rising_(rising)
    , text_(new QLabel(BalanceSheetChange { 0, rate }.rateText()))
    , arrow_(new ThemedGlyph(
          rising ? Icons::kArrowUpward : Icons::kArrowDownward, 13, [this] { return color(); },
          this))
{
    setObjectName(QStringLiteral("balanceSheetChangeChip"));
    arrow_->setObjectName(QStringLiteral("balanceSheetChangeArrow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(2);
    applyTheme();
    row->addWidget(text_);
    row->addWidget(arrow_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString BalanceSheetChangeLabelWidget::text() const
{
    return text_->text();
}

void BalanceSheetChangeLabelWidget::applyTheme()
{
    TextStyle style = AppTheme::current().bodySmall;
    style.color = color();
    style.weight = QFont::DemiBold;
    styleText(text_, style);
    update();
}

// The text, arrow and background all take their colour from here. It is worked out at each call
// rather than stored, so a theme switch needs no reset of a field.
QColor BalanceSheetChangeLabelWidget::color() const
{
    return getBillColor(rising_ ? 1 : 0, isDarkTheme());
}

void BalanceSheetChangeLabelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color(), 0.1));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

BalanceSheetRealTimeLabel::BalanceSheetRealTimeLabel(QWidget *parent)
    : QWidget(parent)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("balanceSheetRealTime"));
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 6, 3);
    row->setSpacing(2);
    text_ = new QLabel(S::current().balance_sheet_realtime());
    row->addWidget(text_);
    help_ = new ThemedGlyph(
        Icons::kHelp, 13, [] { return AppTheme::current().colorScheme.secondary; }, this);
    help_->setObjectName(QStringLiteral("balanceSheetRealTimeHelp"));
    row->addWidget(help_);
    applyTheme();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BalanceSheetRealTimeLabel::applyTheme()
{
    const QColor secondary = AppTheme::current().colorScheme.secondary;
    TextStyle style = AppTheme::current().bodySmall;
    style.color = secondary;
    style.weight = QFont::Bold;
    styleText(text_, style);
    update();
}

void BalanceSheetRealTimeLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(AppTheme::current().colorScheme.secondary, 0.2));
    // The top-right radius equals the card's corner size of 8, so the tag follows the card's
    // outline where it lies flush in that corner.
    CornerRadii radii;
    radii.topRight = 8;
    radii.bottomLeft = 8;
    painter.drawPath(roundedPath(QRectF(rect()), radii));
}

// The event stays accepted, on the early return too, so it does not travel on to the card, whose
// own handler would open the detail page.
void BalanceSheetRealTimeLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed, even when the pointer has left it;
    // dragging off the tag thus cancels the tap.
    if (!rect().contains(event->position().toPoint()))
        return;
    const S &s = S::current();
    // The answer does not matter: the dialog only explains.
    showDialogReact(this, s.common_tips(),
        s.balance_sheet_realtime_ms1() + QStringLiteral("\n\n") + s.balance_sheet_realtime_ms2(),
        { .barrierDismissible = true, .confirmText = s.common_close(), .withCancel = false });
}

// The sheet must not be null, as it is read here and at each theme switch. The session is kept by
// reference and has to outlive the card.
BalanceSheetWidgetContent::BalanceSheetWidgetContent(
    BalanceSheetPtr sheet, bool isFirst, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , sheet_(std::move(sheet))
    , session_(session)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("balanceSheetCard"));
    setCursor(Qt::PointingHandCursor);
    const S &s = S::current();
    const BalanceSheetChange change = BalanceSheetChange::of(*sheet_);
    // Each title is made here so that captions_ holds it and applyTheme() can style it. The label
    // gets its parent when a layout takes it.
    const auto caption = [this](const QString &text) {
        captions_ << new QLabel(text);
        return captions_.last();
    };

    auto *outer = new QVBoxLayout(this);
    // The tile reads these margins back to find the middle of the visible card, so the gaps above
    // and below belong here and not in the tile.
    outer->setContentsMargins(0, isFirst ? 16 : 8, 0, 8);
    card_ = new QWidget;
    outer->addWidget(card_);
    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(caption(s.balance_sheet_balance()));
    auto *netRow = new QHBoxLayout;
    netRow->setSpacing(8);
    net_ = new QLabel(monthCardMoney(sheet_->getTotalBalance()));
    net_->setObjectName(QStringLiteral("balanceSheetNet"));
    netRow->addWidget(net_);
    // Without a chip chip_ stays null, which applyTheme() and callers of changeChip() have to
    // allow for.
    if (change.chipShown()) {
        chip_ = new BalanceSheetChangeLabelWidget(change.rate, change.rising());
        netRow->addWidget(chip_, 0, Qt::AlignVCenter);
    }
    netRow->addStretch(1);
    column->addLayout(netRow);

    changeLine_ = new QLabel;
    changeLine_->setObjectName(QStringLiteral("balanceSheetChangeLine"));
    changeLine_->setTextFormat(Qt::RichText);
    // A rich-text label takes the mouse for its links; a click on it is the card's.
    changeLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(changeLine_);
    column->addSpacing(4);
    column->addWidget(new DividerLine);
    column->addSpacing(4);

    auto *totals = new QHBoxLayout;
    const auto totalColumn = [&](const QString &title, double amount, Qt::Alignment align) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(caption(title), 0, align);
        totals_ << new QLabel(monthCardMoney(amount));
        box->addWidget(totals_.last(), 0, align);
        return box;
    };
    totals->addLayout(totalColumn(s.balance_sheet_asset(), sheet_->totalAsset, Qt::AlignLeft));
    totals->addStretch(1);
    totals->addLayout(
        totalColumn(s.balance_sheet_liability(), sheet_->totalLiability, Qt::AlignRight));
    column->addLayout(totals);
    column->addSpacing(2);
    column->addWidget(new AssetShareBar(sheet_->getPercent()));

    // The tag is a child of this widget but in no layout, because it overlaps the card's corner;
    // resizeEvent() sizes and places it.
    if (isCurrentMonthSheet(*sheet_)) {
        realTime_ = new BalanceSheetRealTimeLabel(this);
        realTime_->raise();
    }
    // Must come after all labels exist: it uses net_ and changeLine_ unchecked and gives
    // changeLine_ its first text.
    applyTheme();
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { applyTheme(); });
}

void BalanceSheetWidgetContent::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    for (QLabel *label : std::as_const(captions_))
        styleText(label, theme.bodySmall);
    styleText(net_, monthCardBold(20));
    for (QLabel *label : std::as_const(totals_))
        styleText(label, monthCardBold(14));
    // The amount of the change in the colour of its direction, within the caption line.
    const BalanceSheetChange change = BalanceSheetChange::of(*sheet_);
    // The colour is written into the HTML, where the label's style cannot replace it, so the whole
    // text is built again at each switch. Both parts are escaped so that a character such as & or
    // < shows as itself.
    const QColor changeColor = getBillColor(change.colorBillType(), isDarkTheme());
    changeLine_->setText(change.lineLabel().toHtmlEscaped()
        + QStringLiteral(" <span style=\"color:") + changeColor.name() + QStringLiteral("\">")
        + change.amountText().toHtmlEscaped() + QStringLiteral("</span>"));
    styleText(changeLine_, theme.bodySmall);
    if (chip_)
        chip_->applyTheme();
    if (realTime_)
        realTime_->applyTheme();
    update();
}

// Qt lets the layout handle a resize before this method runs, so card_ already has its new
// geometry.
void BalanceSheetWidgetContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (realTime_) {
        realTime_->adjustSize();
        // QRect::right() is the last pixel inside, hence the + 1: for a card 300 wide at x 0 and a
        // tag of 80, 299 + 1 - 80 puts the tag at 220, flush with the edge.
        realTime_->move(
            card_->geometry().right() + 1 - realTime_->width(), card_->geometry().top());
        realTime_->raise();
    }
}

// Paints the background for card_, a plain widget that draws nothing itself; the outer margins
// stay bare.
void BalanceSheetWidgetContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 8 }).paint(&painter, card_->geometry());
}

void BalanceSheetWidgetContent::mouseReleaseEvent(QMouseEvent *event)
{
    // A release in the margins around the card does nothing.
    if (card_->geometry().contains(event->position().toPoint()))
        BalanceSheetDetailPage::start(this, sheet_, session_);
}

BalanceSheetWidgetStyle1::BalanceSheetWidgetStyle1(
    BalanceSheetPtr sheet, bool hasNext, bool isFirst, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , sheet_(std::move(sheet))
    , hasNext_(hasNext)
    , isFirst_(isFirst)
    , session_(session)
{
    setObjectName(QStringLiteral("balanceSheetTile"));
    // As high as the card asks: a long list scrolls instead of squeezing the cards.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kTimelineWidth, 0, 0, 0);
    // Reads the member, since the parameter of the same purpose has been moved from. The card
    // shares the sheet with the tile.
    if (sheet_->isSet()) {
        content_ = new BalanceSheetWidgetContent(sheet_, isFirst_, session_);
        row->addWidget(content_);
    } else {
        // 30 + 24 = 54 px, about 12 above and below the circle.
        setMinimumHeight(kIndicatorSize + 24);
    }
}

QString BalanceSheetWidgetStyle1::monthText() const
{
    // The month is taken in the local time zone; March gives "03".
    const int month = QDateTime::fromSecsSinceEpoch(sheet_->timeInSec).date().month();
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

void BalanceSheetWidgetStyle1::setYear(std::optional<int> year)
{
    year_ = year;
    // A tile without a card keeps the year under its circle inside it.
    if (!content_)
        setMinimumHeight(kIndicatorSize + 24 + (year_ ? 32 : 0));
    update();
}

void BalanceSheetWidgetStyle1::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double cx = kTimelineWidth / 2.0;
    // The indicator stands in the middle of the card (of the tile when there is none).
    const QRect target = content_
        ? content_->geometry().adjusted(0, content_->layout()->contentsMargins().top(), 0,
            -content_->layout()->contentsMargins().bottom())
        : rect();
    // QRect::center() works in whole pixels: for 101 rows it gives 50, and the added 0.5 makes the
    // true middle.
    const double cy = target.center().y() + 0.5;
    const QRectF circle(
        cx - kIndicatorSize / 2.0, cy - kIndicatorSize / 2.0, kIndicatorSize, kIndicatorSize);
    painter.setPen(QPen(withOpacity(theme.hintColor, 0.1), 1.5));
    const double gap = 4;
    // The year under the circle, in the caption colour; the line below starts under it.
    const QRectF yearBox(0, circle.bottom() + 2, kTimelineWidth, year_ ? 14 : 0);
    if (!isFirst_)
        painter.drawLine(QPointF(cx, 0), QPointF(cx, circle.top() - gap));
    if (hasNext_)
        painter.drawLine(QPointF(cx, yearBox.bottom() + gap), QPointF(cx, height()));
    if (year_) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.save();
        painter.setFont(font);
        painter.setPen(theme.textCaption);
        painter.drawText(yearBox, Qt::AlignHCenter | Qt::AlignTop, yearText());
        painter.restore();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.colorScheme.secondary);
    painter.drawEllipse(circle);
    painter.setPen(theme.colorScheme.onSecondary);
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(circle, Qt::AlignCenter, monthText());
}
