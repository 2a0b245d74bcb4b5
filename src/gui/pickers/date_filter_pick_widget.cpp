/*
 * Shows a period and turns arrow taps and chooser picks into a new filter for `onChanged_`.
 * Neither route changes `period_`: the caller answers with `setPeriod`, which stores the period
 * and redraws title, arrows and range line together. `applyTheme` renews the looks alone. The
 * session is held by reference and the books by pointer, so both must outlive the bar.
 */
#include "gui/pickers/date_filter_pick_widget.h"

#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/statistics/stat_period_bar.h"
#include "base/utils/when_done.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_glyph.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/year_month_picker.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title's drop-down mark: the glyph's box, its gap to the button's right edge, the margin
// above it (which lowers it by half that, level with the text's lower half), and the room the
// title leaves it (the padding on the title's right).
constexpr int kDropDownSize = 20;
constexpr int kDropDownRight = 6;
constexpr int kDropDownTop = 5;
constexpr int kTitlePaddingRight = 24;

QPushButton *arrowButton(const QString &glyph, QWidget *parent)
{
    auto *button = new QPushButton(glyph, parent);
    // Ignores the second half of a double click whose first click closed a sheet above, which
    // would otherwise step the period.
    guardOwnDoubleClicks(button);
    button->setFont(Icons::font(24));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setStyleSheet(
        QStringLiteral("color:%1;border:none").arg(AppTheme::current().textMain.name()));
    return button;
}

} // namespace

DateFilterPickWidget::DateFilterPickWidget(std::function<void(const DateFilter &)> onChanged,
    UserSession &session, Options options, QWidget *parent)
    : QWidget(parent)
    , onChanged_(std::move(onChanged))
    , session_(session)
    , options_(std::move(options))
    , previous_(arrowButton(Icons::kChevronLeft, this))
    , next_(arrowButton(Icons::kChevronRight, this))
    , center_(new QPushButton(this))
    , range_(new QLabel(this))
{
    guardOwnDoubleClicks(center_);
    center_->setFlat(true);
    center_->setCursor(Qt::PointingHandCursor);
    auto *dropDown = new ThemedGlyph(
        Icons::kArrowDropDown, kDropDownSize, [] { return AppTheme::current().appBarTitle.color; },
        center_);
    dropDown->setObjectName(QStringLiteral("periodTitleDropDown"));
    auto *centerRow = new QHBoxLayout(center_);
    centerRow->setContentsMargins(0, kDropDownTop, kDropDownRight, 0);
    centerRow->addStretch(1);
    centerRow->addWidget(dropDown, 0, Qt::AlignVCenter);
    applyTheme();
    range_->setAlignment(Qt::AlignCenter);
    auto *middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(center_);
    middle->addWidget(range_);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    if (options_.fill)
        row->addStretch(1);
    row->addWidget(previous_);
    row->addLayout(middle);
    row->addWidget(next_);
    if (options_.fill)
        row->addStretch(1);
    connect(previous_, &QPushButton::clicked, this, [this] { onAdd(true); });
    connect(next_, &QPushButton::clicked, this, [this] { onAdd(false); });
    connect(center_, &QPushButton::clicked, this, [this] { chooseMonth(); });
    // Comes last because it writes to the widgets built above. It does not call `onChanged_`; a
    // caller wanting another period sets it afterwards.
    setPeriod(DateFilter::newMonthFilter());
}

void DateFilterPickWidget::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    const TextStyle titleStyle = theme.appBarTitle;
    center_->setFont(titleStyle.font());
    center_->setStyleSheet(
        QStringLiteral("color:%1;border:none;border-radius:8px;padding:4px %2px 4px 12px")
            .arg(titleStyle.color.name())
            .arg(kTitlePaddingRight));
    styleText(range_, theme.bodySmall);
    for (QPushButton *arrow : { previous_, next_ })
        arrow->setStyleSheet(QStringLiteral("color:%1;border:none").arg(theme.textMain.name()));
}

void DateFilterPickWidget::setPeriod(const DateFilter &period)
{
    period_ = period;
    std::optional<QString> title;
    if (options_.titleMaker)
        title = options_.titleMaker(period);
    // A title maker that gives no value leaves the standard title; an empty string counts as a
    // value and is shown.
    center_->setText(title.value_or(period_bar::title(period)));
    const bool arrows = period_bar::supportsQuickSwitch(period);
    previous_->setVisible(arrows);
    next_->setVisible(arrows);
    QString range;
    // The range needs a month period, a book filter, a config and a custom month start. If one is
    // missing, `range` stays empty and its label is hidden.
    if (period.kind() == DateFilter::Kind::Month && options_.books) {
        const std::optional<BookConfig> config = options_.books->getBookConfig();
        if (config && config->isCustomMonth())
            range = BookConfig::getRangDisplay(&*config, period.year(), period.month(), true);
    }
    range_->setText(range);
    range_->setVisible(!range.isEmpty());
}

void DateFilterPickWidget::onAdd(bool previous)
{
    // Asked before the step is worked out, so also for a step that `latest` then refuses.
    if (options_.guard && !options_.guard(previous))
        return;
    // No value means no step and no report. Two taps before the next `setPeriod` both start from
    // the same `period_`.
    if (const std::optional<DateFilter> next = period_bar::step(period_, previous, options_.latest))
        onChanged_(*next);
}

void DateFilterPickWidget::chooseMonth()
{
    // Just the year of `latest` reaches the chooser, such as 2026 for a day in May 2026; without a
    // limit it gets -1.
    const int maxYear = options_.latest ? options_.latest->date().year() : -1;
    auto *picker = buildChooseYearMonthPicker(
        period_bar::chooserStart(period_),
        [this](const DateFilter &picked) {
            // A pick without a month is passed on as -1: 2026 with month 0 gives create(2026, -1),
            // with month 5 create(2026, 5).
            onChanged_(DateFilter::create(picked.year(), picked.month() < 1 ? -1 : picked.month()));
        },
        session_, maxYear);
    whenDone(showSheet(this, picker), this, [](const QVariant &) {});
}

QString DateFilterPickWidget::titleText() const
{
    return center_->text();
}

bool DateFilterPickWidget::arrowsShown() const
{
    // `isHidden` reads the arrow's own flag, so the answer holds before the bar is on screen;
    // `isVisible` would be false until then.
    return !previous_->isHidden();
}
