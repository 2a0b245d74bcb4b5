#include "gui/asset_record/balance_sheet_month_card.h"

#include "base/asset_record/balance_sheet_change.h"
#include "base/intl/s.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "gui/asset_record/balance_sheet_detail_page.h"
#include "gui/kit/decoration.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_dialog_react.h"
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
constexpr int kTimelineWidth = 44;
const QColor kAssetBlue(0x37, 0x92, 0xFA);
const QColor kLiabilityOrange(0xFC, 0xAD, 0x52);

QLabel *monthCardLabel(const QString &text, const TextStyle &style)
{
    auto *label = new QLabel(text);
    styleText(label, style);
    return label;
}

QString monthCardMoney(double value)
{
    return formatMoney(value, -1, CurrencySigns::getCommonCurrencySign(), 2, false, true);
}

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

BalanceSheetChangeLabelWidget::BalanceSheetChangeLabelWidget(
    double rate, bool rising, QWidget *parent)
    : QWidget(parent)
    , rising_(rising)
    , text_(new QLabel(BalanceSheetChange { 0, rate }.rateText()))
    , arrow_(new QLabel(rising ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward")))
{
    setObjectName(QStringLiteral("balanceSheetChangeChip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(2);
    TextStyle style = AppTheme::current().bodySmall;
    style.color = color();
    style.weight = QFont::DemiBold;
    styleText(text_, style);
    arrow_->setFont(Icons::font(13));
    QPalette palette = arrow_->palette();
    palette.setColor(QPalette::WindowText, color());
    arrow_->setPalette(palette);
    row->addWidget(text_);
    row->addWidget(arrow_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString BalanceSheetChangeLabelWidget::text() const
{
    return text_->text();
}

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
    setObjectName(QStringLiteral("balanceSheetRealTime"));
    setCursor(Qt::PointingHandCursor);
    const QColor secondary = AppTheme::current().colorScheme.secondary;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 6, 3);
    row->setSpacing(2);
    TextStyle style = AppTheme::current().bodySmall;
    style.color = secondary;
    style.weight = QFont::Bold;
    row->addWidget(monthCardLabel(S::current().balance_sheet_realtime(), style));
    auto *help = new QLabel(Icons::kHelp);
    help->setFont(Icons::font(13));
    QPalette palette = help->palette();
    palette.setColor(QPalette::WindowText, secondary);
    help->setPalette(palette);
    row->addWidget(help);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BalanceSheetRealTimeLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(AppTheme::current().colorScheme.secondary, 0.2));
    CornerRadii radii;
    radii.topRight = 8;
    radii.bottomLeft = 8;
    painter.drawPath(roundedPath(QRectF(rect()), radii));
}

void BalanceSheetRealTimeLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    const S &s = S::current();
    // The answer does not matter: the dialog only explains.
    showDialogReact(this, s.common_tips(),
        s.balance_sheet_realtime_ms1() + QStringLiteral("\n\n") + s.balance_sheet_realtime_ms2(),
        { .barrierDismissible = true, .confirmText = s.common_close(), .withCancel = false });
}

BalanceSheetWidgetContent::BalanceSheetWidgetContent(
    BalanceSheetPtr sheet, bool isFirst, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , sheet_(std::move(sheet))
    , session_(session)
{
    setObjectName(QStringLiteral("balanceSheetCard"));
    setCursor(Qt::PointingHandCursor);
    const S &s = S::current();
    const ThemeData &theme = AppTheme::current();
    const BalanceSheetChange change = BalanceSheetChange::of(*sheet_);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, isFirst ? 16 : 8, 0, 8);
    card_ = new QWidget;
    outer->addWidget(card_);
    auto *column = new QVBoxLayout(card_);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(monthCardLabel(s.balance_sheet_balance(), theme.bodySmall));
    auto *netRow = new QHBoxLayout;
    netRow->setSpacing(8);
    auto *net = monthCardLabel(monthCardMoney(sheet_->getTotalBalance()), monthCardBold(20));
    net->setObjectName(QStringLiteral("balanceSheetNet"));
    netRow->addWidget(net);
    if (change.chipShown()) {
        chip_ = new BalanceSheetChangeLabelWidget(change.rate, change.rising());
        netRow->addWidget(chip_, 0, Qt::AlignVCenter);
    }
    netRow->addStretch(1);
    column->addLayout(netRow);

    const QColor changeColor = getBillColor(change.colorBillType(), isDarkTheme());
    changeLine_ = new QLabel;
    changeLine_->setObjectName(QStringLiteral("balanceSheetChangeLine"));
    changeLine_->setTextFormat(Qt::RichText);
    // A rich-text label takes the mouse for its links; a click on it is the card's.
    changeLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    changeLine_->setText(change.lineLabel().toHtmlEscaped()
        + QStringLiteral(" <span style=\"color:") + changeColor.name() + QStringLiteral("\">")
        + change.amountText().toHtmlEscaped() + QStringLiteral("</span>"));
    styleText(changeLine_, theme.bodySmall);
    column->addWidget(changeLine_);
    column->addSpacing(4);
    column->addWidget(new DividerLine);
    column->addSpacing(4);

    auto *totals = new QHBoxLayout;
    const auto totalColumn = [&](const QString &title, double amount, Qt::Alignment align) {
        auto *box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(monthCardLabel(title, theme.bodySmall), 0, align);
        box->addWidget(monthCardLabel(monthCardMoney(amount), monthCardBold(14)), 0, align);
        return box;
    };
    totals->addLayout(totalColumn(s.balance_sheet_asset(), sheet_->totalAsset, Qt::AlignLeft));
    totals->addStretch(1);
    totals->addLayout(
        totalColumn(s.balance_sheet_liability(), sheet_->totalLiability, Qt::AlignRight));
    column->addLayout(totals);
    column->addSpacing(2);
    column->addWidget(new AssetShareBar(sheet_->getPercent()));

    if (isCurrentMonthSheet(*sheet_)) {
        realTime_ = new BalanceSheetRealTimeLabel(this);
        realTime_->raise();
    }
}

void BalanceSheetWidgetContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (realTime_) {
        realTime_->adjustSize();
        realTime_->move(
            card_->geometry().right() + 1 - realTime_->width(), card_->geometry().top());
        realTime_->raise();
    }
}

void BalanceSheetWidgetContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg({ .cornerSize = 8 }).paint(&painter, card_->geometry());
}

void BalanceSheetWidgetContent::mouseReleaseEvent(QMouseEvent *event)
{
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
    if (sheet_->isSet()) {
        content_ = new BalanceSheetWidgetContent(sheet_, isFirst_, session_);
        row->addWidget(content_);
    } else {
        setMinimumHeight(kIndicatorSize + 24);
    }
}

QString BalanceSheetWidgetStyle1::monthText() const
{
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
