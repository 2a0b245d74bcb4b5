#include "gui/statistics/stat_top_items_widget.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/utils/clock.h"
#include "gui/bill/list/bill_list_by_filter_sheets.h"
#include "gui/bill/list/bill_list_stat_summary_widget.h"
#include "gui/kit/decoration.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/themed_glyph.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/statistics/stat_bill_sheets.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The title of a card of the statistics: medium and bold, in the theme in use.
TextStyle boldTitleStyle()
{
    TextStyle style = AppTheme::current().titleMedium;
    style.weight = QFont::Bold;
    return style;
}

bool topItemsTapInside(const QWidget *widget, const QMouseEvent *event)
{
    return event->button() == Qt::LeftButton
        && widget->rect().contains(event->position().toPoint());
}

} // namespace

// --- Yearly report entry ---------------------------------------------------------------------

// The entry's two runs (the year, 18 px bold, then the caption) are painted on one baseline,
// centred in the card below its 12 px gap: a rich-text label laid its document out again at
// every size question of the page's layout.
namespace {

constexpr int kShareEntryTop = 12 + 12;
constexpr int kShareEntryBottom = 12;

QFont shareYearFont(QFont font)
{
    font.setPixelSize(18);
    font.setBold(true);
    return font;
}

} // namespace

ShareCardEntryWidget::ShareCardEntryWidget(QWidget *parent)
    : QWidget(parent)
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    hide();
}

QString ShareCardEntryWidget::yearRun() const
{
    return QStringLiteral("🎉 ") + QString::number(year_);
}

QString ShareCardEntryWidget::captionRun() const
{
    return u' ' + S::current().share_card_year_entry();
}

QSize ShareCardEntryWidget::sizeHint() const
{
    if (year_ < 1)
        return { 0, 0 };
    const QFontMetrics years(shareYearFont(font()));
    const QFontMetrics captions(font());
    return { 16 + years.horizontalAdvance(yearRun()) + captions.horizontalAdvance(captionRun())
            + 16,
        kShareEntryTop + std::max(years.height(), captions.height()) + kShareEntryBottom };
}

QSize ShareCardEntryWidget::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void ShareCardEntryWidget::setYear(
    int year, QList<qint64> books, std::shared_ptr<const TimeRangeStatistics> statistics)
{
    year_ = year;
    books_ = std::move(books);
    statistics_ = year >= 1 ? std::move(statistics) : nullptr;
    setVisible(year >= 1);
    updateGeometry();
    update();
}

QString ShareCardEntryWidget::text() const
{
    return year_ < 1 ? QString()
                     : QStringLiteral("🎉 ") + QString::number(year_) + u' '
            + S::current().share_card_year_entry();
}

void ShareCardEntryWidget::open() const
{
    if (year_ >= 1)
        openPage(ShareCardArgs { .year = year_, .books = books_, .statistics = statistics_ });
}

void ShareCardEntryWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 12, 0, -1);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    QColor shadow = Qt::black;
    shadow.setAlphaF(0.06);
    p.fillPath(path.translated(0, 1), shadow);
    p.fillPath(path, AppTheme::current().cardColor);
    if (year_ < 1)
        return;
    const QFont yearFont = shareYearFont(font());
    const QFontMetrics years(yearFont);
    const QFontMetrics captions(font());
    const QString year = yearRun();
    const QString caption = captions.elidedText(
        captionRun(), Qt::ElideRight, std::max(0, width() - 32 - years.horizontalAdvance(year)));
    const int yearWidth = years.horizontalAdvance(year);
    const int total = yearWidth + captions.horizontalAdvance(caption);
    const int ascent = std::max(years.ascent(), captions.ascent());
    const int descent = std::max(years.descent(), captions.descent());
    const int textTop
        = kShareEntryTop + (height() - kShareEntryTop - kShareEntryBottom - ascent - descent) / 2;
    const int baseline = textTop + ascent;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int start = (width() - total) / 2;
    p.setPen(AppTheme::current().colorScheme.secondary);
    p.setFont(yearFont);
    p.drawText(rtl ? start + total - yearWidth : start, baseline, year);
    p.setFont(font());
    p.drawText(rtl ? start : start + yearWidth, baseline, caption);
}

void ShareCardEntryWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (topItemsTapInside(this, event))
        open();
}

// --- Overview --------------------------------------------------------------------------------

StatTopItemsWidget::StatTopItemsWidget(
    Database *db, StatFilterHolders *holders, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , db_(db)
    , holders_(holders)
    , session_(session)
    , title_(new QLabel)
    , gridBox_(new QWidget)
    , grid_(new QGridLayout(gridBox_))
    , expander_(new QWidget)
    , arrow_(new ThemedGlyph(
          Icons::kChevronUp, 22, [] { return AppTheme::current().hintColor; }, expander_))
    , share_(new ShareCardEntryWidget)
{
    bindTextStyle(title_, boldTitleStyle);
    title_->setAlignment(Qt::AlignCenter);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(8);

    auto *arrowRow = new QHBoxLayout(expander_);
    arrowRow->setContentsMargins(0, 4, 0, 0);
    arrowRow->addWidget(arrow_, 0, Qt::AlignCenter);
    expander_->setCursor(Qt::PointingHandCursor);
    expander_->installEventFilter(this);
    // After the tap filter, so that it runs first: a double click begun elsewhere is no tap.
    guardOwnDoubleClicks(expander_);
    expander_->hide();

    // The overview card holds its padded column; the yearly report entry follows it as a card
    // of its own, as wide as the overview.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(title_);
    column->addWidget(gridBox_);
    column->addWidget(expander_);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(content);
    outer->addWidget(share_);

    if (holders_) {
        holders_->date.watch(this, [this](const DateFilter &) { updateShareYear(); });
    }
    rebuild();
}

QString StatTopItemsWidget::currencyCode() const
{
    if (!holders_ || !holders_->currency.get())
        return {};
    return holders_->currency.get()->currency;
}

void StatTopItemsWidget::refresh(const TimeRangeStatistics &result)
{
    rangeStat_ = result;
    // The page shows a result only for its filters of the moment: the report's year and books
    // are theirs.
    shareYear_ = holders_
        ? stat_top_items::shareVisibleYear(holders_->date.get(), Clock::now().date())
        : -1;
    shareBooks_ = holders_ && shareYear_ >= 1 ? holders_->books.ids() : QList<qint64>();
    shareStat_ = shareYear_ >= 1 ? std::make_shared<const TimeRangeStatistics>(result) : nullptr;
    rebuild();
}

void StatTopItemsWidget::toggleCollapsed()
{
    collapsed_ = !collapsed_;
    rebuild();
}

void StatTopItemsWidget::updateShareYear()
{
    if (!holders_)
        return;
    share_->setYear(shareYear_, shareBooks_, shareStat_);
}

void StatTopItemsWidget::rebuild()
{
    title_->setText(S::current().stat_title_preview());
    cells_ = stat_top_items::cells(rangeStat_, currencyCode());
    for (StatTopItemsCellWidget *cell : std::as_const(cellWidgets_))
        delete cell;
    cellWidgets_.clear();
    const qsizetype shown = stat_top_items::shownCount(cells_.size(), collapsed_);
    for (qsizetype i = 0; i < shown; ++i) {
        const stat_top_items::Cell &cell = cells_.at(i);
        std::function<void()> onTap;
        if (cell.tap != stat_top_items::Tap::None)
            onTap = [this, cell] { onCellTapped(cell); };
        auto *widget = new StatTopItemsCellWidget(cell.label, cell.value, onTap, gridBox_);
        // A tip explains the figure; the other taps open its bills or a page.
        if (cell.tap == stat_top_items::Tap::Tip)
            widget->setTapIcon(Icons::kInfo);
        cellWidgets_.append(widget);
    }
    const bool expander = stat_top_items::hasExpander(cells_.size());
    expander_->setVisible(expander);
    arrow_->setGlyph(collapsed_ ? Icons::kChevronDown : Icons::kChevronUp);
    placeCells();
    updateShareYear();
}

void StatTopItemsWidget::placeCells()
{
    shape_ = stat_top_items::gridShape(windowSizeOf(this), cells_.size());
    const int columns = std::max(1, shape_.columns);
    const int spacing = grid_->spacing();
    const int width = std::max(0, gridBox_->width() > 0 ? gridBox_->width() : this->width() - 24);
    const int cellWidth = std::max(1, (width - spacing * (columns - 1)) / columns);
    const int cellHeight = std::max(44, int(cellWidth / shape_.ratio));
    while (grid_->count() > 0)
        delete grid_->takeAt(0);
    for (int i = 0; i < cellWidgets_.size(); ++i) {
        cellWidgets_[i]->setFixedHeight(cellHeight);
        grid_->addWidget(cellWidgets_[i], i / columns, i % columns);
    }
    for (int c = 0; c < 6; ++c)
        grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void StatTopItemsWidget::onCellTapped(const stat_top_items::Cell &cell)
{
    using stat_top_items::Tap;
    if (cell.tap == Tap::Tip) {
        showDialogReact(this, S::current().common_tips(), cell.tip,
            { .barrierDismissible = true,
                .confirmText = S::current().common_close(),
                .withCancel = false });
        return;
    }
    if (cell.tap == Tap::BxManage) {
        openPage(BxManagePageArgs { .index = cell.argument });
        return;
    }
    if (!holders_)
        return;
    const bill_sheets::SheetFilters filters { holders_->date.get(), holders_->books.books(),
        holders_->members.asSet(), holders_->currency.get() };
    QWidget *sheet = nullptr;
    switch (cell.tap) {
    case Tap::TypeSheet:
        sheet = new BillListByTypeSheet(
            cell.sheetTitle, cell.billType, filters, session_, db_, nullptr);
        break;
    case Tap::FeeSheet:
    case Tap::CouponSheet:
        sheet = new BillListByTransfeeSheet(
            cell.sheetTitle, cell.tap == Tap::FeeSheet, filters, session_, db_, nullptr);
        break;
    case Tap::RefundDiffSheet:
        sheet = new BillListByRefundDiff(cell.sheetTitle, filters, session_, db_, nullptr);
        break;
    case Tap::FlagSheet: {
        const StatSet &t = rangeStat_.totalStat;
        sheet = new BillListByBillFlag({ .title = cell.sheetTitle,
                                           .filters = filters,
                                           .notBudgetTotal = t.totalFlagBudget(),
                                           .notCountTotal = t.totalFlagCount(),
                                           .initialTab = cell.argument },
            session_, db_, nullptr);
        break;
    }
    default:
        return;
    }
    showSheet(this, sheet);
}

void StatTopItemsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    buildCardBg().paint(
        &painter, rect().adjusted(0, 0, 0, share_->isVisible() ? -share_->height() : 0));
}

void StatTopItemsWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCells();
}

void StatTopItemsWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

bool StatTopItemsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == expander_ && event->type() == QEvent::MouseButtonRelease
        && topItemsTapInside(expander_, static_cast<QMouseEvent *>(event))) {
        toggleCollapsed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
