/*
 * Builds the column of home dashboard cards: three money tiles, a bar chart, a category pie with
 * its top list, and the budget views. The tiles and both charts follow the shared home data on
 * their own. The tiles take new figures at once, while the charts can put their work off, and a
 * turn counter then lets only the latest update run. `MainDashBoardPage` creates the cards, passes
 * the loading state on to them in steps, and adds the budget comparison and table when the first
 * budget set arrives.
 */
#include "gui/home/dashboard_cards.h"

#include "base/budget/home_budget_entry.h"
#include "base/config/user_api_configs.h"
#include "base/home/check_month.h"
#include "base/home/side_menu_rules.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/bill.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/filter/book_filter.h"
#include "base/statistics/bill_stat_args.h"
#include "base/statistics/local_stat_helper.h"
#include "base/statistics/stat_display.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/part_queue.h"
#include "base/utils/timers.h"
#include "base/utils/when_done.h"
#include "gui/budget/budget_cards.h"
#include "gui/budget/budget_dashboard_views.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/stat_chart_views.h"
#include "gui/kit/switch_button.h"
#include "gui/kit/tappable.h"
#include "gui/statistics/stat_pie_chart.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTileHeight = 72;
constexpr int kTileGap = 12;

// `context`, or the user and current book of `session` when it is null.
std::function<HomeLoadContext()> contextOr(
    std::function<HomeLoadContext()> context, UserSession &session)
{
    if (context)
        return context;
    // User and book are read at each call, so a change of either is seen. The function holds a
    // reference to `session`, which must outlive it.
    return [&session] { return HomeLoadContext { session.userId(), session.currentBook() }; };
}

// To be called from the widget's own paint event, as Qt allows a painter on a widget only there.
void paintDashboardCard(QWidget *widget)
{
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().cardColor);
    p.drawRoundedRect(QRectF(widget->rect()), 12, 12);
}

QString dashboardTitleText(QLabel *label, const QString &text)
{
    TextStyle style = AppTheme::current().titleMedium;
    style.weight = QFont::Bold;
    styleText(label, style);
    label->setText(text);
    return text;
}

// Today's expense of the home data (the budget card's allowance).
double todaySpendOf(const HomePageDataList &data)
{
    const AbsRangeBillList *range = data.rangeList();
    if (!range)
        return 0;
    // The clock counts in milliseconds and a group's `time` in seconds; both become local dates
    // before they are compared.
    const QDate today = QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).date();
    for (const auto &group : range->groups()) {
        // Groups of another kind than days are passed over. With no group for today, as in a
        // period that lies in the past, the result is 0.
        const auto *day = dynamic_cast<const BillGroupDay *>(group.get());
        if (day && QDateTime::fromSecsSinceEpoch(day->time).date() == today)
            return group->statSet.totalSpend();
    }
    return 0;
}

} // namespace

// ---- summary tiles ----

namespace {

// The value's type in a tile, and the least it is shrunk to before the tiles change their shape.
constexpr int kValuePixels = 16;
constexpr int kMinValuePixels = 13;
// A tile's insides: 16 before the icon box (36), 12 after it, 12 after the text.
constexpr int kTileLead = 16;
constexpr int kIconBox = 36;
constexpr int kIconGap = 12;
constexpr int kTileTrail = 12;

// Measuring in `shapeFor` and painting both take the font from here; with different fonts a figure
// judged to fit could be cut.
QFont valueFont(int pixels)
{
    TextStyle value = AppTheme::current().titleLarge;
    value.weight = QFont::Bold;
    value.pixelSize = pixels;
    return value.font();
}

} // namespace

DashboardSummaryWidget::DashboardSummaryWidget(
    StateHolder<HomePageDataList> &data, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab (not taken by a click) while it has a tap, outlined while it holds the keys.
    setFocusPolicy(onTap_ ? Qt::TabFocus : Qt::NoFocus);
    // Makes the layout ask `heightForWidth`, since the tiles need one row or three depending on
    // the width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    data.watch(this, [this](const HomePageDataList &list) {
        spend_ = list.totalSpend();
        income_ = list.totalIncome();
        balance_ = list.getYuE();
        // Longer figures may need another shape of the tiles.
        updateGeometry();
        update();
    });
}

void DashboardSummaryWidget::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    // The figures are empty texts while loading, so the shape of the tiles, and with it the
    // height, can change here.
    updateGeometry();
    update();
}

QStringList DashboardSummaryWidget::valueTexts() const
{
    // Three entries here too, because `paintEvent` reads one for each tile.
    if (loading_)
        return { QString(), QString(), QString() };
    const QString sign = CurrencySigns::getCommonCurrencySign();
    return { formatMoney(spend_, -1, sign), formatMoney(income_, -1, sign),
        formatMoney(balance_, -1, sign) };
}

DashboardSummaryWidget::Shape DashboardSummaryWidget::shapeFor(int width) const
{
    const QStringList values = valueTexts();
    // All tiles share one value size, so the widest of the three figures decides.
    const auto widest = [&values](int pixels) {
        const QFontMetricsF metrics(valueFont(pixels));
        double most = 0;
        for (const QString &value : values)
            most = std::max(most, metrics.horizontalAdvance(value));
        return most;
    };
    // Tells whether the widest figure fits a tile with at least a pixel to spare. At 600 pixels,
    // three columns give tiles of (600 - 24) / 3 = 192; less 16, 48 and 12 that leaves 116 for the
    // text with the icon, or 164 without it.
    const auto fits = [&](int columns, bool icons, int pixels) {
        const double tile = (width - (columns - 1.0) * kTileGap) / columns;
        const double room = tile - kTileLead - (icons ? kIconBox + kIconGap : 0) - kTileTrail;
        return std::ceil(widest(pixels)) + 1 <= room;
    };
    // The figures whole: three tiles in a row with their icons, their figures a little smaller
    // if need be; then without the icons; then one tile under the other.
    for (const bool icons : { true, false }) {
        // All sizes are tried with the icons before the icons are given up: 13 pixels with icons
        // wins over 16 without.
        for (int pixels = kValuePixels; pixels >= kMinValuePixels; --pixels) {
            if (fits(3, icons, pixels))
                return { 3, icons, pixels };
        }
    }
    // The fallback is taken without measuring; in a tile still too narrow, `paintEvent` shortens
    // the figure.
    return { 1, true, kValuePixels };
}

int DashboardSummaryWidget::heightForWidth(int width) const
{
    const int columns = shapeFor(width).columns;
    const int rows = columns == 3 ? 1 : 3;
    // One row is 72 pixels high; three are 3 * 72 + 2 * 12 = 240.
    return rows * kTileHeight + (rows - 1) * kTileGap;
}

QSize DashboardSummaryWidget::sizeHint() const
{
    // Before the first layout there is no width to go by, so 600 stands in for it.
    return { 600, heightForWidth(width() > 0 ? width() : 600) };
}

QSize DashboardSummaryWidget::minimumSizeHint() const
{
    // A least width of 0 lets the column get narrower than the figures; the tiles then change
    // their shape instead of holding the window open.
    return { 0, kTileHeight };
}

QList<QRectF> DashboardSummaryWidget::tileRects() const
{
    const Shape shape = shapeFor(width());
    QList<QRectF> out;
    if (shape.columns == 3) {
        const double tile = (width() - 2.0 * kTileGap) / 3.0;
        for (int i = 0; i < 3; ++i)
            out << QRectF(i * (tile + kTileGap), 0, tile, kTileHeight);
    } else {
        for (int i = 0; i < 3; ++i)
            out << QRectF(0, i * (kTileHeight + kTileGap), width(), kTileHeight);
    }
    return out;
}

// The area of a tile that holds the title at its top and the figure at its bottom, 72 - 28 = 44
// pixels high. Its width must match `room` in `shapeFor`, or the fit measured there does not hold.
// An index outside the tiles gives an empty rectangle.
QRectF DashboardSummaryWidget::valueRect(int tile) const
{
    const QList<QRectF> tiles = tileRects();
    if (tile < 0 || tile >= tiles.size())
        return {};
    const QRectF &rect = tiles.at(tile);
    const double left
        = rect.left() + kTileLead + (shapeFor(width()).icons ? kIconBox + kIconGap : 0);
    return { left, rect.top() + 14, rect.right() - left - kTileTrail, rect.height() - 28 };
}

QFont DashboardSummaryWidget::valueFontInUse() const
{
    return valueFont(shapeFor(width()).valuePixels);
}

void DashboardSummaryWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    const S &s = S::current();
    const QStringList values = valueTexts();
    // In the order of `valueTexts`: the loop below uses one index for both.
    const struct
    {
        QString title;
        int billType;
        QString glyph;
    } tiles[] = {
        { s.spend(), Bill::kTypeSpend, QStringLiteral("shopping_cart") },
        { s.income(), Bill::kTypeIncome, QStringLiteral("savings") },
        { s.balance(), 5, QStringLiteral("account_balance") },
    };
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Shape shape = shapeFor(width());
    const QList<QRectF> rects = tileRects();
    for (int i = 0; i < 3; ++i) {
        const QRectF &tile = rects.at(i);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.cardColor);
        p.drawRoundedRect(tile, 12, 12);
        if (shape.icons) {
            const QColor color = getBillColor(tiles[i].billType, theme.isDark());
            const QRectF box(
                tile.left() + kTileLead, tile.center().y() - kIconBox / 2.0, kIconBox, kIconBox);
            p.setBrush(color);
            p.drawRoundedRect(box, 8, 8);
            // 8 pixels off each side of the 36-pixel box leave 20 for the glyph.
            Icons::paint(&p, box.adjusted(8, 8, -8, -8), tiles[i].glyph, Qt::white);
        }
        const QRectF textArea = valueRect(i);
        p.setFont(theme.bodySmall.font());
        p.setPen(theme.bodySmall.color);
        p.drawText(textArea, Qt::AlignTop | Qt::AlignLeft,
            p.fontMetrics().elidedText(tiles[i].title, Qt::ElideRight, int(textArea.width())));
        p.setFont(valueFont(shape.valuePixels));
        p.setPen(theme.titleLarge.color);
        // Whole in every shape the tiles take (a last guard for a window too narrow for any).
        p.drawText(textArea, Qt::AlignBottom | Qt::AlignLeft,
            p.fontMetrics().elidedText(values.at(i), Qt::ElideRight, int(textArea.width())));
    }
    if (hasKeyboardFocus(this))
        paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), 12);
}

void DashboardSummaryWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget is no tap, so a press can be dragged off and dropped. Nothing
    // may follow the call, for the tap can delete this widget.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

void DashboardSummaryWidget::keyPressEvent(QKeyEvent *event)
{
    // The tap may make the list anew and delete this widget: nothing of it is touched after.
    if (!tappable_keys::tapByKey(event, onTap_))
        QWidget::keyPressEvent(event);
}

// ---- bar chart card ----

DailyBarChartDashBoard::DailyBarChartDashBoard(StateHolder<HomePageDataList> &data,
    std::function<std::optional<BookConfig>()> config,
    const StateHolder<HomeDashboardModels> *models, QWidget *parent)
    : QWidget(parent)
    , data_(data)
    , config_(std::move(config))
    , models_(models)
    , title_(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    title_->setTextFormat(Qt::PlainText);
    layout->addWidget(title_);
    dashboardTitleText(title_, S::current().home_bar_chart_title());
    connect(&AppTheme::instance(), &AppTheme::changed, this,
        [this] { dashboardTitleText(title_, S::current().home_bar_chart_title()); });
    show(data.get());
    connect(&data, &StateHolderBase::changed, this, [this] {
        // Each change takes a new number, during loading too, which makes every update put off
        // earlier stale.
        const quint64 turn = ++updateTurn_;
        // Nothing is drawn now; `setLoading(false)` shows whatever the data are by then.
        if (loading_)
            return;
        if (updateDelayMs_ <= 0) {
            show(data_.get());
            return;
        }
        auto update = [this, turn] {
            // Of three quick changes, the updates of turns 1 and 2 find the counter at 3 and do
            // nothing. The one that runs reads the data as they are at that moment, not as they
            // were when it was put off.
            if (turn == updateTurn_ && !loading_)
                show(data_.get());
        };
        PartQueue::addOrDelay(parts_, updateDelayMs_, this, std::move(update));
    });
}

void DailyBarChartDashBoard::setPartQueue(PartQueue *parts)
{
    parts_ = parts;
}

void DailyBarChartDashBoard::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    // Without this, an update put off before a short loading could still run after it and build
    // the chart a second time.
    ++updateTurn_;
    if (loading) {
        kind_ = dashboard::BarChart::None;
        setVisible(false);
    } else {
        show(data_.get());
    }
}

void DailyBarChartDashBoard::show(const HomePageDataList &data)
{
    std::optional<dashboard::DashboardChart> chart;
    // Prepared models are used only when they were made from these very data; otherwise the chart
    // is built here, so that it does not show another period's bars.
    if (models_ && models_->get().belongTo(data)) {
        chart = models_->get().chart;
    } else {
        const std::optional<BookConfig> config = config_ ? config_() : std::nullopt;
        // A null pointer stands for a book without a configuration. The pointer refers to the
        // local `config`, which lives until the end of this block.
        chart = dashboard::buildDashboardChart(data, config ? &*config : nullptr);
    }
    kind_ = chart ? chart->kind : dashboard::BarChart::None;
    // The view is made with the first chart and kept from then on, so `chart_` exists wherever
    // `chart` holds a value below.
    if (chart && !chart_) {
        chart_ = new StatBarChartView(this);
        layout()->addWidget(chart_);
    }
    // Without a chart the whole card is hidden, title included, and the column closes the gap.
    setVisible(chart.has_value());
    if (chart)
        chart_->setModel(std::move(chart->model), chart->configs, dashboard::kChartRatio);
}

void DailyBarChartDashBoard::paintEvent(QPaintEvent *)
{
    paintDashboardCard(this);
}

void DailyBarChartDashBoard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        dashboardTitleText(title_, S::current().home_bar_chart_title());
}

// ---- pie card ----

CategoryStatItemSimpleWidget::CategoryStatItemSimpleWidget(
    const CategoryStat &stat, int kind, int position, QWidget *parent)
    : QWidget(parent)
    , color_(stat_display::paletteColor(kind, position))
{
    // The expense counts when there is one, else the income; `kind` decides the colour but not
    // which total is shown.
    const double value
        = stat.statSet.totalSpend() > 0 ? stat.statSet.totalSpend() : stat.statSet.totalIncome();
    name_ = stat.title();
    value_ = formatMoney(value);
    text_ = name_ + u' ' + value_;
    setFixedHeight(24);
}

QSize CategoryStatItemSimpleWidget::sizeHint() const
{
    // The dot, the gap and the whole text.
    const QFontMetricsF metrics(AppTheme::current().bodySmall.font());
    // 18 is the 10-pixel dot and a gap of 8, as `paintEvent` places them; the 1 makes up for
    // rounding.
    return { 18 + int(std::ceil(metrics.horizontalAdvance(text_))) + 1, 24 };
}

QSize CategoryStatItemSimpleWidget::minimumSizeHint() const
{
    // The dot, the gap and the whole value: only the name gives way.
    const QFontMetricsF metrics(AppTheme::current().bodySmall.font());
    return { 18 + int(std::ceil(metrics.horizontalAdvance(QStringLiteral("\u2026 ") + value_))) + 1,
        24 };
}

QString CategoryStatItemSimpleWidget::shownText() const
{
    const QFontMetrics metrics(AppTheme::current().bodySmall.font());
    const int room = width() - 18;
    if (metrics.horizontalAdvance(text_) <= room)
        return text_;
    // The value stays whole; the name is shortened into what is left.
    const int nameRoom = room - metrics.horizontalAdvance(u' ' + value_);
    // With 100 pixels of room and 60 for the space and the value, the name gets 40. When the value
    // alone is wider than the room the difference is negative, and 0 is used.
    return metrics.elidedText(name_, Qt::ElideRight, std::max(0, nameRoom)) + u' ' + value_;
}

void CategoryStatItemSimpleWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawRoundedRect(QRectF(0, height() / 2.0 - 5, 10, 10), 5, 5);
    p.setFont(theme.bodySmall.font());
    p.setPen(theme.bodyLarge.color);
    const QRect textRect(18, 0, width() - 18, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

// A given `computeFn` replaces the statistics made here and, through `ownCompute_`, also rules out
// the prepared pie in `models`. Without one, the default function keeps a reference to `session`,
// which must then outlive the card.
CategoryPieChartDashBoard::CategoryPieChartDashBoard(StateHolder<HomePageDataList> &data,
    Compute computeFn, UserSession &session, QWidget *parent,
    const StateHolder<HomeDashboardModels> *models)
    : QWidget(parent)
    , data_(data)
    , compute_(computeFn ? computeFn : defaultCompute(session))
    , ownCompute_(bool(computeFn))
    , models_(models)
    , area_(new QHBoxLayout)
    , noData_(new QLabel(this))
    , heading_(new QLabel(this))
    , list_(new QWidget(this))
    , rows_(new QVBoxLayout)
    , indicator_(new ActivityIndicator(10, this))
    , switch_(new SwitchButton(
          QStringList { S::current().spend(), S::current().income() }, 0,
          [this](int index) { setIncome(index == 1); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    QHBoxLayout *area = area_;
    area->setSpacing(16);
    // `redraw` reaches this space and the one added last by their positions, so they must stay the
    // first and last items of the row.
    area->addStretch(1);
    area->addWidget(indicator_, 0, Qt::AlignCenter);
    noData_->setAlignment(Qt::AlignCenter);
    area->addWidget(noData_, 0, Qt::AlignCenter);
    // The pie goes here (index 3) once there is one.
    list_->setMinimumWidth(100);
    list_->setMaximumWidth(240);
    auto *listLayout = new QVBoxLayout(list_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(4);
    listLayout->addWidget(heading_);
    listLayout->addLayout(rows_);
    area->addWidget(list_, 2, Qt::AlignVCenter);
    area->addStretch(1);
    layout->addLayout(area);
    layout->addWidget(switch_, 0, Qt::AlignHCenter);
    // The labels get their styles in `redraw`, so a new theme needs a full redraw and not only a
    // repaint.
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { redraw(); });
    compute(data.get());
    connect(&data, &StateHolderBase::changed, this, [this] {
        // The turn works as in the bar chart card: only the update of the latest change runs, and
        // none while loading.
        const quint64 turn = ++updateTurn_;
        if (loading_)
            return;
        if (updateDelayMs_ <= 0) {
            compute(data_.get());
            return;
        }
        auto update = [this, turn] {
            if (turn == updateTurn_ && !loading_)
                compute(data_.get());
        };
        PartQueue::addOrDelay(parts_, updateDelayMs_, this, std::move(update));
    });
}

void CategoryPieChartDashBoard::setPartQueue(PartQueue *parts)
{
    parts_ = parts;
}

void CategoryPieChartDashBoard::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    // Voids an update put off before this change, so that the statistics are not worked out twice.
    ++updateTurn_;
    if (loading) {
        // An empty `stat_` is what makes `redraw` show the activity indicator and hide the rest.
        stat_.reset();
        redraw();
    } else {
        compute(data_.get());
    }
}

CategoryPieChartDashBoard::Compute CategoryPieChartDashBoard::defaultCompute(UserSession &session)
{
    // The context is made anew at each call, so a change of user, book or base currency is seen.
    return [&session](const HomePageDataList &data) {
        StatContext context;
        context.userId = session.userId();
        const std::optional<User> user = session.user();
        context.userName = user ? user->name : QString();
        context.baseCurrency = UserApiConfigs::getBaseCurrency();
        BookFilter books(session.currentBook());
        // Works on the bills the home data already carry; without a range list the statistics are
        // made over no bills.
        const QList<Bill> bills = data.rangeList() ? data.rangeList()->bills() : QList<Bill>();
        TimeRangeStatistics result
            = LocalStatHelper(nullptr, context).processStat(data.dateFilter, books, nullptr, bills);
        result.prepare();
        return result;
    };
}

void CategoryPieChartDashBoard::compute(const HomePageDataList &data)
{
    // The prepared pie is taken only if it belongs to these data and is there at all; in any other
    // case the statistics are worked out below.
    if (!ownCompute_ && models_ && models_->get().belongTo(data) && models_->get().pie) {
        stat_ = models_->get().pie;
        redraw();
        return;
    }
    try {
        stat_ = compute_(data);
    } catch (const std::exception &error) {
        // The card keeps its activity indicator; the other cards are unaffected.
        qWarning("dashboard pie: %s", error.what());
        stat_.reset();
    }
    redraw();
}

void CategoryPieChartDashBoard::setIncome(bool income)
{
    if (income_ == income)
        return;
    income_ = income;
    // Keeps the switch in step when the call does not come from it. Should this lead back here,
    // the test above ends it, as `income_` is already set.
    switch_->setSelectedIndex(income ? 1 : 0);
    redraw();
}

QList<CategoryStatItemSimpleWidget *> CategoryPieChartDashBoard::rows() const
{
    // The layout is the only record of the rows, so they come in the order they are shown.
    QList<CategoryStatItemSimpleWidget *> out;
    for (int i = 0; i < rows_->count(); ++i) {
        if (auto *row = qobject_cast<CategoryStatItemSimpleWidget *>(rows_->itemAt(i)->widget()))
            out << row;
    }
    return out;
}

void CategoryPieChartDashBoard::redraw()
{
    // `takeAt` hands the item over to the caller but leaves its widget alone, so both have to be
    // deleted.
    while (QLayoutItem *old = rows_->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const S &s = S::current();
    indicator_->setVisible(!stat_);
    // No statistics yet, or their computation failed. The pie is hidden rather than deleted and
    // serves again later.
    if (!stat_) {
        if (pie_)
            pie_->hide();
        noData_->hide();
        list_->hide();
        return;
    }
    const int kind = income_ ? Bill::kTypeIncome : Bill::kTypeSpend;
    // A missing category list is treated as an empty one.
    const QList<CategoryStat> list = (income_ ? stat_->incomeCateStats : stat_->spendCateStats)
                                         .value_or(QList<CategoryStat>());
    const bool none = stat_->isEmpty();
    noData_->setVisible(none);
    styleText(noData_, AppTheme::current().bodySmall);
    noData_->setText(income_ ? s.common_no_income_data() : s.common_no_spend_data());
    // Made when there is first something to show. Since this tests the same `none`, `pie_` is set
    // wherever slices are given to it below.
    if (!none && !pie_) {
        pie_ = new StatPieChart(this);
        pie_->setMinimumWidth(220);
        area_->insertWidget(3, pie_, 3);
    }
    if (pie_)
        pie_->setVisible(!none);
    // The side spaces centre the indicator or the empty text; beside a pie they would narrow its
    // cell, and with it the room of its outer labels, which are then cut short.
    const bool showsPie = pie_ && !none;
    area_->setStretch(0, showsPie ? 0 : 1);
    area_->setStretch(area_->count() - 1, showsPie ? 0 : 1);
    if (!none) {
        const double total = income_ ? stat_->getTotalIncome() : stat_->getTotalSpend();
        pie_->setSlices(stat_display::categorySlices(list, total, kind, false));
    }
    // The list also goes when the chosen kind has no categories although the statistics as a whole
    // are not empty.
    list_->setVisible(!none && !list.isEmpty());
    heading_->setVisible(dashboard::showsTopHeading(list.size()));
    TextStyle heading = AppTheme::current().bodyMedium;
    heading.weight = QFont::Bold;
    styleText(heading_, heading);
    heading_->setText(s.top_5());
    // Grows to the widest least width of the rows, and is capped at the list's maximum of 240
    // below: a row that needs 130 gives 130, one that needs 300 gives 240.
    int least = 100;
    for (qsizetype i = 0; i < dashboard::topListCount(list.size()); ++i) {
        auto *row = new CategoryStatItemSimpleWidget(list.at(i), kind, int(i), list_);
        least = std::max(least, row->minimumSizeHint().width());
        rows_->addWidget(row);
    }
    // At least 100 wide, and never narrower than a row's whole value.
    list_->setMinimumWidth(std::min(least, list_->maximumWidth()));
    // Comes last, because it reads which parts are hidden and the list's least width, both set
    // above.
    fitArea();
}

bool CategoryPieChartDashBoard::stacksList() const
{
    // The layout's direction is itself the state; no flag is kept beside it.
    return area_->direction() == QBoxLayout::TopToBottom;
}

void CategoryPieChartDashBoard::fitArea()
{
    bool stack = false;
    // `isHidden` and not `isVisible`: the latter is false as long as a parent is not on screen,
    // and the direction has to be right before that.
    if (pie_ && !pie_->isHidden() && !list_->isHidden()) {
        // The pie's width beside the list, as the row shares the card out: the list takes 2
        // parts of 5, within its own least and most widths.
        const int room = contentsRect().width() - layout()->contentsMargins().left()
            - layout()->contentsMargins().right() - area_->spacing();
        // A card 560 wide leaves 560 - 32 - 16 = 512: the list gets 204 and the pie 308.
        // `std::clamp` needs the least width not to exceed the most, which `redraw` ensures with
        // its cap.
        const int listWidth
            = std::clamp(room * 2 / 5, list_->minimumWidth(), list_->maximumWidth());
        stack = !pie_->labelsWholeAtWidth(room - listWidth);
    }
    const QBoxLayout::Direction direction
        = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // An unchanged direction leaves the layout alone, so a resize does not set off another layout
    // for nothing.
    if (area_->direction() == direction)
        return;
    area_->setDirection(direction);
    // The alignment works across the direction: centred sideways in a stack, centred in height in
    // a row.
    area_->setAlignment(list_, stack ? Qt::AlignHCenter : Qt::AlignVCenter);
    // Under the pie the list keeps its width (the pie's labels need not share the row).
    area_->setStretch(area_->indexOf(list_), stack ? 0 : 2);
}

void CategoryPieChartDashBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitArea();
}

void CategoryPieChartDashBoard::paintEvent(QPaintEvent *)
{
    paintDashboardCard(this);
}

void CategoryPieChartDashBoard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // The switch takes its labels when it is made, so a new language needs a new one, which
        // starts on the kind chosen before.
        delete switch_;
        switch_ = new SwitchButton(
            QStringList { S::current().spend(), S::current().income() }, income_ ? 1 : 0,
            [this](int index) { setIncome(index == 1); }, this);
        // The switch was the last item of the column, so adding it at the end puts it back in its
        // place.
        static_cast<QVBoxLayout *>(layout())->addWidget(switch_, 0, Qt::AlignHCenter);
        redraw();
    }
}

// ---- the column ----

MainDashBoardPage::MainDashBoardPage(StateHolder<HomePageDataList> &data,
    HomeTimeProvider &homeTime, UserSession &session, CategoryPieChartDashBoard::Compute compute,
    Database *db, std::function<HomeLoadContext()> context, QWidget *parent,
    const StateHolder<HomeDashboardModels> *models)
    : QWidget(parent)
    , summary_(new DashboardSummaryWidget(data,
          [&homeTime] {
              // The period is read at the tap, not when the page is made, so the page that opens
              // matches the month then shown.
              const DateFilter period = homeTime.get();
              openPage(BillStatArgs { .year = period.year(), .month = period.month() });
          }))
    , bar_(new DailyBarChartDashBoard(
          data, [context = contextOr(context, session)] { return context().book.config; }, models))
    , pie_(new CategoryPieChartDashBoard(data, std::move(compute), session, nullptr, models))
    , budgetState_(new HomeBudgetEntryState(
          homeTime, HomeBudgetLoader(session, db, contextOr(context, session)), nullptr, this))
    , budget_(new HomeBudgetWidgetPC(*budgetState_, homeTime,
          [] { leftSideIndexProvider().set(QString(side_menu::kBudgets)); }))
{
    // New data: the figures at once, the charts each a part later (as when the loading ends).
    bar_->setUpdateDelay(Timers::kNextPartMs);
    pie_->setUpdateDelay(2 * Timers::kNextPartMs);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The body follows the width of the viewport, so the cards have to adapt to it: whatever is
    // wider is cut off, with no bar to reach it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(12);
    column->addWidget(summary_);
    column->addWidget(bar_);
    column->addWidget(pie_);
    column->addWidget(budget_);
    // The category budgets against their expense, then their table (both follow the card's set;
    // made with the first set). A row opens its category's bills of the home period.
    column_ = column;
    // Stored because the table that needs it is made only later, in `showBudgets`. It refers to
    // the home period and the session, which must outlive the page.
    openBudgetBills_ = [this, &homeTime, db, &session](const UserBudget &b) {
        showBudgetCategoryBills(this, b, homeTime.get(), session.currentBook(), session, db);
    };
    column->addWidget(new ResponsiveListFooter(false));
    column->addStretch(1);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after `setWidget`, which turns background filling on for the widget it is given.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll);
    budgetState_->data.watch(
        budget_, [this](const std::optional<BudgetSetV2> &set) { showBudgets(set); });
    data.watch(budget_,
        [this](const HomePageDataList &list) { budget_->setTodaySpend(todaySpendOf(list)); });
    // Started once the watches are in place, so that they are there for the first set.
    budgetState_->start();
}

void MainDashBoardPage::loadBudget()
{
    // The handler is empty because the budget views take their set from the watch on
    // `budgetState_->data`.
    whenDone(budgetState_->loadData(), this, [] {});
}

void MainDashBoardPage::setLoading(bool loading)
{
    summary_->setLoading(loading);
    // Voids the steps still waiting from an earlier end of loading. If loading ends at turn 1 and
    // starts again at turn 2, the waiting steps see 1 against 2 and leave the charts in their
    // loading state.
    const quint64 turn = ++chartTurn_;
    // The start of loading reaches the charts at once; only its end is spread out.
    if (loading) {
        bar_->setLoading(true);
        pie_->setLoading(true);
        return;
    }
    // The charts follow the frame that shows the figures and the list, each a part of its own
    // (the event loop paints and rests in between): no frame draws them all.
    if (parts_) {
        parts_->add(this, [this, turn] {
            if (turn == chartTurn_)
                bar_->setLoading(false);
        });
        parts_->add(this, [this, turn] {
            if (turn == chartTurn_)
                pie_->setLoading(false);
        });
        return;
    }
    // Without a part queue two timers do the same: the pie's starts only after the bar chart is
    // done. The turn is tested in both, as a new loading can begin between them.
    Timers::singleShot(Timers::kNextPartMs, this, [this, turn] {
        if (turn != chartTurn_)
            return;
        bar_->setLoading(false);
        Timers::singleShot(Timers::kNextPartMs, this, [this, turn] {
            if (turn == chartTurn_)
                pie_->setLoading(false);
        });
    });
}

void MainDashBoardPage::setPartQueue(PartQueue *parts)
{
    // The queue is optional: with a null one `setLoading` uses its timers.
    parts_ = parts;
    bar_->setPartQueue(parts);
    pie_->setPartQueue(parts);
}

void MainDashBoardPage::showBudgets(const std::optional<BudgetSetV2> &set)
{
    budget_->showSet(set);
    // As long as no set has arrived, nothing is made. Once the views exist, an empty set goes on
    // to them as well.
    if (!compare_ && !set)
        return;
    if (!compare_) {
        // The scrolled body, to which the column's layout gave the card; the new views need the
        // same parent.
        QWidget *body = budget_->parentWidget();
        compare_ = new BudgetCategoryCompareChart(body);
        table_ = new BudgetCategoryListTableWidget(openBudgetBills_, body);
        // The place is looked up rather than fixed, so the comparison and then the table follow
        // the budget card even if cards are added above it.
        const int at = column_->indexOf(budget_) + 1;
        column_->insertWidget(at, compare_);
        column_->insertWidget(at + 1, table_);
    }
    compare_->showSet(set);
    table_->showSet(set);
}
