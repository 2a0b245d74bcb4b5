/*
 * Lays out the statistics page of one subject and keeps it in step with its presenter and the
 * shared period. Loads are requested in onStart() and when stored bills change; a result reaches
 * show(), which fills the header, charts and list or reveals the empty text. The strip, scroll
 * area, dim layer and period panel sit inside body_ without a layout, so placeLayers() sets their
 * geometry and stacking, while arrangeCharts() turns the charts between column and row.
 */
#include "gui/statistics/single_stat_page.h"

#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/statistics/single_stat_figures.h"
#include "base/statistics/single_stat_subject.h"
#include "base/utils/responsive.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/decoration.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/pickers/month_slider.h"
#include "gui/statistics/category_date_filter_panel.h"
#include "gui/statistics/single_stat_bar_chart.h"
#include "gui/statistics/single_stat_category_pie_chart.h"
#include "gui/statistics/single_state_page_header.h"
#include "gui/theme/app_theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

// The period panel's icon (the filter ligature of the icon font).
const QString kSingleStatFilterIcon = QStringLiteral("filter_list");
constexpr int kSingleStatStripHeight = 60;

// The card around the headline figures and charts.
class SingleStatCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        buildCardBg().paint(&painter, rect());
    }
};

// The chip strip's bar: the surface colour with a divider line at the bottom.
class SingleStatStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const ThemeData &theme = AppTheme::current();
        painter.fillRect(rect(), theme.colorScheme.surface);
        // Half a logical pixel is one device pixel on a 2x screen. The strip's layout keeps a
        // bottom margin of 1 so the slider does not cover it.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), theme.dividerColor);
    }
};

} // namespace

// The translucent layer over the page while the period panel is open: black at 20 %, fading
// in 250 ms; a tap closes the panel. Closed, it is hidden and takes no input.
class SingleStatDimLayer : public QWidget
{
public:
    SingleStatDimLayer(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , onTap_(std::move(onTap))
        , fade_(new QVariantAnimation(this))
    {
        guardOwnDoubleClicks(this);
        fade_->setDuration(250);
        connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            level_ = value.toDouble();
            update();
        });
        // The fade also finishes after opening, when the layer must stay visible to catch taps, so
        // only a finished closing fade hides it.
        connect(fade_, &QAbstractAnimation::finished, this, [this] {
            if (!open_)
                hide();
        });
        hide();
    }

    void setOpen(bool open)
    {
        open_ = open;
        fade_->stop();
        // Starting from the present level lets a close during the opening fade reverse without a
        // jump: at level 0.4 it fades from 0.4 to 0.
        fade_->setStartValue(level_);
        fade_->setEndValue(open ? 1.0 : 0.0);
        if (open) {
            show();
            raise();
        }
        fade_->start();
    }
    bool isOpen() const { return open_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Full level gives alpha 51 of 255 (255 * 0.2), half level 25.
        painter.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.2 * level_)));
    }
    void mousePressEvent(QMouseEvent *) override
    {
        setFocus();
        if (onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
    QVariantAnimation *fade_;
    double level_ = 0;
    bool open_ = false;
};

// Members are built in the order the header declares them, not the order written here: periodUse_
// comes before the presenter that is given the provider, and body_ and strip_ before the widgets
// that take them as parent. bar_ is set in the body below because it needs scroll_ and titleBox.
SingleStatPage::SingleStatPage(
    SingleStatSubject subject, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , periodUse_(std::make_unique<CategoryDateUse>())
    , presenter_(new SingleStatPresenter(
          db, std::move(subject), session.userId(), &categoryDateProvider(), this))
    , title_(new QLabel)
    , subtitle_(new QLabel)
    , filter_(new IconButton(kSingleStatFilterIcon))
    , body_(new QWidget)
    , scroll_(new QScrollArea(body_))
    , strip_(new SingleStatStrip(body_))
    , slider_(new MonthSlider(strip_))
    , dim_(new SingleStatDimLayer([this] { setPanelOpen(false); }, body_))
    , panel_(new CategoryDateFilterPanel(
          &categoryDateProvider(), [this] { setPanelOpen(false); }, body_))
    , card_(new SingleStatCard)
    , header_(new SingleStatePageHeader)
    , chart_(new SingleStatTimeBarChart)
    , pie_(new SingleStatCategoryPieChart)
    , tagsStat_(new QLabel(QStringLiteral("Tags Stat")))
    , list_(new BillListView(session, {}, nullptr))
    , empty_(new QLabel)
    , error_(new QLabel)
{
    filter_->setCursor(Qt::PointingHandCursor);
    connect(filter_, &QAbstractButton::clicked, this, [this] { setPanelOpen(!panel_->isOpen()); });
    auto *titleBox = new QWidget;
    auto *titles = new QVBoxLayout(titleBox);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    bar_ = NXAppBar::build(QString(),
        { .actions = { filter_ },
            .scrollTarget = scroll_,
            .tapScrollToTop = true,
            .titleWidget = titleBox,
            .withDivider = false });

    // The card: figures, a gap of 32, then the charts (a column, or a row on the desktop).
    auto *cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    cardLayout->setSpacing(0);
    cardLayout->addWidget(header_);
    cardLayout->addSpacing(32);
    // Must match desktopRow_ starting as false: arrangeCharts() does nothing while the wanted
    // direction equals that flag.
    charts_ = new QBoxLayout(QBoxLayout::TopToBottom);
    charts_->setSpacing(12);
    charts_->addWidget(chart_);
    charts_->addWidget(pie_);
    charts_->addWidget(tagsStat_);
    cardLayout->addLayout(charts_);

    list_->setShrinkWrap(true);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setMinimumHeight(240);
    error_->setAlignment(Qt::AlignCenter);
    error_->hide();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 0);
    column->setSpacing(12);
    column->addWidget(card_);
    column->addWidget(list_);
    column->addWidget(empty_);
    column->addSpacing(48);
    column->addStretch(1);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(content);
    scroll_->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto *stripLayout = new QVBoxLayout(strip_);
    stripLayout->setContentsMargins(0, 0, 0, 1);
    stripLayout->addWidget(slider_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(error_, 1);
    layout->addWidget(body_, 1);
    // body_ can change size while the page does not, for example when the bar appears above it,
    // and its children have no layout to follow it.
    body_->installEventFilter(this);
    // Nothing shows until the first load has ended.
    bar_->hide();
    body_->hide();

    // Results only: the holder's initial "none" is not one.
    connect(&presenter_->result, &StateHolderBase::changed, this,
        [this] { show(presenter_->result.get()); });
    presenter_->state.watch(this, [this](const LoadState &state) {
        // A failed reload keeps the figures already held; the error text appears only while there
        // is no result. It also brings up the bar, which otherwise waits for show().
        error_->setVisible(state.hasFailed() && !presenter_->result.get());
        error_->setText(state.message);
        if (error_->isVisible())
            bar_->show();
    });
    categoryDateProvider().watch(this, [this](const DateFilter &) { updateTitle(); });
    // The check avoids restarting the fade when the layer is already heading that way. The panel
    // is raised last because opening the layer lifts it above its siblings.
    connect(panel_, &BaseFilterPanel::openChanged, this, [this](bool open) {
        if (dim_->isOpen() != open)
            dim_->setOpen(open);
        panel_->raise();
    });
}

SingleStatPage::~SingleStatPage()
{
    // Let go of the period last, once nothing of the page watches it any more: when this was
    // the last page, the period goes back to the current year.
    disconnect(&categoryDateProvider(), nullptr, this, nullptr);
    // Left to Qt, these children would be deleted by the base destructor, after periodUse_ had
    // gone with the other members.
    delete body_;
    delete presenter_;
    periodUse_.reset();
}

void SingleStatPage::startBookMember(QWidget *, const BookMember &member)
{
    openPage(SingleStatSubject::ofMember(member).toPageArgs());
}

void SingleStatPage::startAsset(QWidget *, const Asset &asset)
{
    openPage(SingleStatSubject::ofAsset(asset).toPageArgs());
}

// Defined here because the header only forward-declares SingleStatDimLayer, and the conversion to
// QWidget needs the full type.
QWidget *SingleStatPage::dimLayer() const
{
    return dim_;
}

BaseState::EventMap SingleStatPage::initEventBus()
{
    return BillEvents::onStoredBillsChanged([this] { presenter_->refresh(); });
}

void SingleStatPage::onStart()
{
    presenter_->refresh();
}

// Showing the held result again rebuilds the header cells and the pie's texts in the new language;
// before the first load there is no result and show() returns at once.
void SingleStatPage::retranslate()
{
    updateTitle();
    empty_->setText(S::current().no_bill_data());
    show(presenter_->result.get());
}

void SingleStatPage::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(title_, theme.appBarTitle);
    styleText(subtitle_, theme.bodySmall);
    TextStyle hint = theme.bodyMedium;
    hint.color = theme.hintColor;
    styleText(empty_, hint);
    styleText(error_, hint);
    styleText(tagsStat_, theme.bodyMedium);
    // The filter icon's tint comes from the theme, so it has to be fetched again too.
    updateTitle();
}

// Reads the period from the provider, not from the last result, so during a reload the title can
// already name the new period while the figures still belong to the old one.
void SingleStatPage::updateTitle()
{
    const DateFilter &period = categoryDateProvider().get();
    title_->setText(single_stat::title(presenter_->subject()));
    const QString line = single_stat::periodLine(period);
    subtitle_->setText(line);
    subtitle_->setVisible(!line.isEmpty());
    filter_->setIconColor(
        single_stat::isCustomPeriod(period) ? AppTheme::current().colorScheme.secondary : QColor());
}

// Geometry comes first so the panel opens at the current body size.
void SingleStatPage::setPanelOpen(bool open)
{
    placeLayers();
    panel_->setOpen(open);
    dim_->setOpen(open);
    panel_->raise();
}

// An empty optional changes nothing; a result must carry a list, since its row count is read
// straight away. The name hides QWidget::show() in this class, so a plain show() without an
// argument does not compile on a SingleStatPage.
void SingleStatPage::show(const std::optional<SingleStatResult> &result)
{
    if (!result)
        return;
    bar_->show();
    body_->show();
    error_->hide();
    const SingleStatSubject &subject = presenter_->subject();
    const bool hasRows = result->list->rowCount() > 0;
    card_->setVisible(hasRows);
    list_->setVisible(hasRows);
    empty_->setVisible(!hasRows);
    if (hasRows) {
        // The header and pie share ownership of the list because they read it again later, on a
        // cell tap or a switch.
        header_->setData(subject, result->period, result->list);
        chart_->setData(subject.singleCategoryType(), result->period, result->list.get());
        // Without a chart the pie takes the whole row of the wide layout.
        chart_->setVisible(chart_->hasChart());
        pie_->setData(subject, result->list);
        tagsStat_->setVisible(result->list->tagStats().size() > 0);
        list_->billModel()->setList(*result->list);
    } else {
        header_->setData(subject, result->period, nullptr);
        pie_->setData(subject, nullptr);
        list_->billModel()->setBills({});
    }
    arrangeCharts();
    placeLayers();
}

void SingleStatPage::arrangeCharts()
{
    // The window's size decides, not the page's. Equal stretches of 1 share the row evenly while
    // both charts are visible; in a column, 0 gives neither a preference.
    const bool row = Responsive::isDesktop(windowSizeOf(this));
    if (row == desktopRow_)
        return;
    desktopRow_ = row;
    charts_->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    charts_->setStretchFactor(chart_, row ? 1 : 0);
    charts_->setStretchFactor(pie_, row ? 1 : 0);
}

void SingleStatPage::placeLayers()
{
    const int width = body_->width();
    const int height = body_->height();
    strip_->setGeometry(0, 0, width, kSingleStatStripHeight);
    // A body 600 high leaves the scroll area 540; one lower than the strip gives 0 rather than a
    // negative height.
    scroll_->setGeometry(
        0, kSingleStatStripHeight, width, qMax(0, height - kSingleStatStripHeight));
    dim_->setGeometry(0, 0, width, height);
    panel_->placeAt(QPoint(0, 0), width);
    // The last one raised ends on top: panel, dim layer, strip, scroll area. The open layer
    // therefore covers the chips too.
    strip_->raise();
    dim_->raise();
    panel_->raise();
}

bool SingleStatPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == body_ && event->type() == QEvent::Resize)
        placeLayers();
    return BasePage::eventFilter(watched, event);
}

void SingleStatPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    arrangeCharts();
    placeLayers();
}
