/*
 * Draws the home screen's budget in two forms: a phone card with a bar and a desktop card with
 * rings. Both keep a copy of the set delivered by the watched card state, hide themselves while
 * there is none, and rebuild their texts and figures in one refresh method. Theme, language and
 * home time changes lead to that same method, so it must work from the stored fields alone. On the
 * phone card the refresh also leaves `progress_` for `paintEvent`, which paints the bar into a gap
 * that the layout reserves.
 */
#include "gui/budget/budget_cards.h"

#include "base/budget/home_budget_entry.h"
#include "base/home/check_month.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/records/book.h"
#include "base/records/book_config.h"
#include "base/utils/clock.h"
#include "gui/budget/budget_views.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QColor budgetCardColor(const BudgetProgress &progress)
{
    return getBillColor(progress.overrun ? 0 : 1, isDarkTheme());
}

QLabel *budgetCardLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps Qt from reading markup into the text, which is its automatic default for
    // labels.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- Phone card ------------------------------------------------------------------------------

BudgetEntryForMobile::BudgetEntryForMobile(
    HomeBudgetEntryState &state, HomeTimeProvider &homeTime, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , homeTime_(homeTime)
    , session_(session)
    , title_(budgetCardLabel(this))
    , more_(new IconButton(Icons::kMore, this))
    , status_(budgetCardLabel(this))
    , total_(budgetCardLabel(this))
{
    guardOwnDoubleClicks(this);
    // Reached by Tab (not taken by a click), outlined while it holds the keys; Return, Enter or
    // Space open the editor as a tap does.
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 12, 14);
    layout->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title_, 1);
    titleRow->addWidget(more_);
    layout->addLayout(titleRow);
    // 30 pixels: 8 above the bar, up to 10 for the bar and 12 below it. `barRect` repeats the 8
    // and the bar's height, so the two places must change together.
    layout->addSpacing(8 + 10 + 12); // the bar is painted in this space
    auto *texts = new QHBoxLayout;
    texts->setSpacing(8);
    // The status takes the free width and is cut there; the total is always shown whole, so a
    // large overrun never widens the card past a narrow window nor runs into the total.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's width can change without any new text, for instance with the window, and the cut
    // has to follow it.
    status_->installEventFilter(this);
    texts->addWidget(status_, 1);
    texts->addWidget(total_);
    layout->addLayout(texts);
    setCursor(Qt::PointingHandCursor);
    QObject::connect(more_, &QAbstractButton::clicked, this, [this] {
        // `exec` blocks until the menu closes, so the menu can live on the stack. "Cancel" has no
        // handler because choosing it just closes the menu.
        QMenu menu(this);
        menu.addAction(S::current().budget_hide_title(), this, [this] { hideModule(); });
        menu.addAction(S::current().common_cancel());
        menu.exec(more_->mapToGlobal(QPoint(0, more_->height())));
    });
    // The card's inner texts speak through the card's one label.
    for (QLabel *label : { title_, status_, total_ })
        label->setAccessibleName(QString());
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { refreshTexts(); });
    state.data.watch(this, [this](const std::optional<BudgetSetV2> &set) { showSet(set); });
    homeTime_.watch(this, [this](const DateFilter &) { refreshTexts(); });
}

void BudgetEntryForMobile::showSet(const std::optional<BudgetSetV2> &set)
{
    set_ = set;
    // A hidden widget takes no room in its parent's layout, so the card leaves no gap.
    setVisible(set.has_value());
    refreshTexts();
}

QString BudgetEntryForMobile::titleText() const
{
    return title_->text();
}

QString BudgetEntryForMobile::statusText() const
{
    return statusFull_;
}

void BudgetEntryForMobile::fitStatus()
{
    // Cuts from the full text each time, never from the label's shown text, so a label that grows
    // gets its words back. Setting the text here cannot change the width again, because the
    // label's horizontal size policy ignores its content.
    const QString shown
        = status_->fontMetrics().elidedText(statusFull_, Qt::ElideRight, status_->width());
    status_->setText(shown);
    // The tooltip appears only when something was cut; otherwise an earlier one is cleared.
    status_->setToolTip(shown == statusFull_ ? QString() : statusFull_);
}

bool BudgetEntryForMobile::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == status_ && event->type() == QEvent::Resize)
        fitStatus(); // the layout has given the label its new width
    return QWidget::eventFilter(watched, event);
}

QString BudgetEntryForMobile::totalText() const
{
    return total_->text();
}

void BudgetEntryForMobile::refreshTexts()
{
    const S &s = S::current();
    // Cleared first, so that without a set no old progress remains to be painted. The labels keep
    // their last texts in that case, while `showSet` has the card hidden.
    progress_.reset();
    if (!set_) {
        update();
        return;
    }
    const DateFilter &period = set_->dateFilter();
    // The month counts only together with a year: year 2024 with month 5 gives the month title,
    // 2024 with month 0 the year title, and year 0 the general title.
    if (period.year() >= 1 && period.month() >= 1)
        title_->setText(s.budget_month());
    else if (period.year() >= 1)
        title_->setText(s.budget_year());
    else
        title_->setText(s.budget_manage_title_short());
    progress_ = wholeBookProgress(*set_);
    std::optional<double> average;
    if (progress_) {
        // Over the budget's own period (a home showing all time shows this year's or this
        // month's budget), so the average is what is left per day of it.
        const Book book = session_.currentBook();
        // The range call gets a pointer into `book`, so the local copy must live until the call
        // returns. A book without a config passes null.
        const auto [start, end]
            = BookConfig::getTimeRangeByDateFilter(period, book.config ? &*book.config : nullptr);
        average = remainingDailyAverage(*progress_, start, end, Clock::nowSeconds());
    }
    statusFull_ = budgetStatusText(progress_, average);
    total_->setText(budgetTotalText(progress_));
    // Uses the full status, not the cut one, so a screen reader hears all of it on a narrow card.
    setAccessibleName(
        s.budget_total() + QLatin1Char(' ') + statusFull_ + QStringLiteral("  ") + total_->text());

    const ThemeData &theme = AppTheme::current();
    TextStyle title = theme.bodyMedium;
    title.weight = QFont::Bold;
    styleText(title_, title);
    styleText(status_, theme.bodySmall);
    styleText(total_, theme.bodySmall);
    more_->setIconColor(theme.hintColor);
    // Has to follow the styling above, since the cut is measured with the label's font.
    fitStatus();
    update();
}

void BudgetEntryForMobile::hideModule()
{
    switchBudgetEntry(false);
    homeBudgetEnableProvider().set(false);
}

void BudgetEntryForMobile::openEditor()
{
    BudgetManageArgs args;
    // For a set without a year the arguments keep their defaults, and the editor is opened without
    // a period from here.
    if (set_ && set_->dateFilter().year() > 0) {
        args.year = set_->dateFilter().year();
        args.month = set_->dateFilter().month();
    }
    openPage(args);
}

QRectF BudgetEntryForMobile::barRect() const
{
    const double height = window()->height() < 500 || window()->width() < 500 ? 8 : 10;
    const double top = title_->geometry().bottom() + 8;
    // Starts at the layout's left margin of 16 and ends at its right margin of 12, hence the 28. A
    // card 360 wide has a bar 332 wide, from 16 to 348.
    return QRectF(16, top, width() - 28, height);
}

void BudgetEntryForMobile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::current().cardColor);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    // Without progress a default value supplies the colour, and only the faint track is painted.
    const BudgetProgress shown = progress_.value_or(BudgetProgress {});
    const QColor color = budgetCardColor(shown);
    const QRectF bar = barRect();
    const double radius = bar.height() / 2;
    p.setBrush(withOpacity(color, 0.1));
    p.drawRoundedRect(bar, radius, radius);
    const double filled = progress_ ? shown.filled() : 0;
    // The track's width is scaled by the filled share: 0.25 of a 332 pixel track paints 83 pixels.
    // At zero or below the filled part is left out.
    if (filled > 0) {
        p.setBrush(color);
        p.drawRoundedRect(
            QRectF(bar.left(), bar.top(), bar.width() * filled, bar.height()), radius, radius);
    }
    if (hasKeyboardFocus(this))
        paintFocusOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), 12);
}

void BudgetEntryForMobile::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the card cancels the tap, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openEditor();
}

void BudgetEntryForMobile::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    openEditor();
}

void BudgetEntryForMobile::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refreshTexts();
}

// --- Desktop card ----------------------------------------------------------------------------

HomeBudgetWidgetPC::HomeBudgetWidgetPC(HomeBudgetEntryState &state, HomeTimeProvider &homeTime,
    std::function<void()> onSettings, QWidget *parent)
    : QWidget(parent)
    , homeTime_(homeTime)
    , onSettings_(std::move(onSettings))
    , rings_(new QWidget(this))
    , todayColumn_(new QWidget(rings_))
    , today_(buildCirclePercent(0, 0, 72, 8,
          [] {
              // Passed as a function, so that each call reads the texts in the language current at
              // that moment.
              return BudgetCircleProgressWidget::Texts { S::current().budget_today_left(),
                  S::current().budget_today_overflow() };
          }))
    , average_(budgetCardLabel(this))
    , period_(buildCirclePercent(0, 0, 96, 12))
    , total_(budgetCardLabel(this))
    , notSet_(new QWidget(this))
    , notSetTitle_(budgetCardLabel(notSet_))
    , notSetText_(budgetCardLabel(notSet_))
    , setBudget_(new NXSecondaryButton(QString(),
          [this] {
              if (onSettings_)
                  onSettings_();
          }))
    , settings_(new IconButton(Icons::kSettings, this))
{
    auto *todayLayout = new QVBoxLayout(todayColumn_);
    todayLayout->setContentsMargins(0, 0, 0, 0);
    todayLayout->setSpacing(12);
    todayLayout->addWidget(today_, 0, Qt::AlignHCenter);
    todayLayout->addWidget(average_, 0, Qt::AlignHCenter);
    auto *periodColumn = new QVBoxLayout;
    periodColumn->setSpacing(12);
    periodColumn->addWidget(period_, 0, Qt::AlignHCenter);
    periodColumn->addWidget(total_, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout(rings_);
    row->setContentsMargins(0, 0, 0, 0);
    // Three equal stretches share the spare width before, between and after the columns. Today's
    // column is a widget rather than a bare layout so that it can be hidden alone.
    row->addStretch(1);
    row->addWidget(todayColumn_);
    row->addStretch(1);
    row->addLayout(periodColumn);
    row->addStretch(1);
    auto *notSetColumn = new QVBoxLayout(notSet_);
    notSetColumn->setContentsMargins(0, 0, 0, 8);
    notSetColumn->setSpacing(6);
    notSetColumn->addWidget(notSetTitle_, 0, Qt::AlignHCenter);
    notSetColumn->addWidget(notSetText_, 0, Qt::AlignHCenter);
    notSetColumn->addSpacing(6);
    notSetColumn->addWidget(setBudget_, 0, Qt::AlignHCenter);
    notSet_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 8, 16);
    layout->addWidget(settings_, 0, Qt::AlignRight);
    layout->addWidget(rings_);
    layout->addWidget(notSet_);
    QObject::connect(settings_, &QAbstractButton::clicked, this, [this] {
        if (onSettings_)
            onSettings_();
    });
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { refresh(); });
    state.data.watch(this, [this](const std::optional<BudgetSetV2> &set) { showSet(set); });
    homeTime_.watch(this, [this](const DateFilter &) { refresh(); });
}

void HomeBudgetWidgetPC::showSet(const std::optional<BudgetSetV2> &set)
{
    set_ = set;
    setVisible(set.has_value());
    refresh();
}

void HomeBudgetWidgetPC::setTodaySpend(double spend)
{
    // Kept in a field because later refreshes, such as one after a theme change, need it again.
    todaySpend_ = spend;
    refresh();
}

void HomeBudgetWidgetPC::refresh()
{
    const S &s = S::current();
    // Without a set a default card stands in, so the code below needs no second path. The figures
    // depend on the set, the home's period and today's date together.
    const DesktopBudgetCard card = set_
        ? desktopBudgetCard(*set_, homeTime_.get(), Clock::now().date())
        : DesktopBudgetCard {};
    allowance_ = card.allowance;
    // Exactly one of the two views is switched on, so they never share the card.
    rings_->setVisible(card.budgetSet);
    notSet_->setVisible(!card.budgetSet);
    todayColumn_->setVisible(card.showToday);
    // Both rings take the amount used first and its limit second. The values are set even while a
    // ring is hidden, so it is up to date when it appears.
    today_->setValues(todaySpend_, allowance_);
    average_->setText(s.budget_left_average() + QLatin1Char(' ') + budgetMoneyText(allowance_));
    period_->setValues(card.used, card.limit);
    total_->setText(s.budget_total() + QLatin1Char(' ') + budgetMoneyText(card.limit));
    notSetTitle_->setText(s.budget_total());
    notSetText_->setText(s.budget_not_set());
    setBudget_->setText(s.budget_set_now());
    const ThemeData &theme = AppTheme::current();
    styleText(average_, theme.bodySmall);
    styleText(total_, theme.bodySmall);
    TextStyle title = theme.bodyMedium;
    title.weight = QFont::Bold;
    styleText(notSetTitle_, title);
    TextStyle hint = theme.bodySmall;
    hint.color = theme.hintColor;
    styleText(notSetText_, hint);
    settings_->setIconColor(theme.hintColor);
    update();
}

void HomeBudgetWidgetPC::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Only the top corners are rounded.
    buildCardBg({ .bgColor = AppTheme::current().cardColor, .cornerSize = 12, .onlyTop = true })
        .paint(&p, rect());
}

void HomeBudgetWidgetPC::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
