/*
 * Lets the user pick a date filter from four preset chips or from a custom range of months. Every
 * choice goes into state_, and refresh() redraws the texts and marks from it, so no chip keeps a
 * selection of its own. A preset is reported to onChanged_ at once, while the custom months only
 * change state_ until Confirm reports them. The months come from year and month choosers opened as
 * dialogs over the drawer.
 */
#include "gui/pickers/date_filter_drawer.h"

#include "base/intl/s.h"
#include "base/texts/record_texts.h"
#include "base/utils/date_time_extension.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/year_month_picker.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A simple wrapping row is enough for four short chips: two rows of two when
// narrow.
constexpr DateFilterDrawerState::Choice kChoices[]
    = { DateFilterDrawerState::Choice::ThisYear, DateFilterDrawerState::Choice::LastYear,
          DateFilterDrawerState::Choice::TwoYears, DateFilterDrawerState::Choice::All };

} // namespace

DateFilterDrawer::DateFilterDrawer(const DateFilter &current,
    std::function<void(const DateFilter &)> onChanged, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , state_(current)
    , onChanged_(std::move(onChanged))
    , session_(session)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = NXAppBar::build(S::current().stat_title_custom(),
        { .centerTitle = false,
            .closeIcon = Icons::kClose,
            .tapScrollToTop = false,
            .withDivider = true });
    layout->addWidget(bar_);

    auto *card = new CardFrame(buildCardBg());
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(16, 12, 16, 12);
    cardLayout->setSpacing(12);
    // A function rather than a finished style: each call reads the current theme afresh.
    const auto bold = [] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.weight = QFont::Bold;
        return style;
    };
    rangeTitle_ = new ThemedLabel(QString(), bold);
    cardLayout->addWidget(rangeTitle_);
    auto *chipsRow = new QHBoxLayout;
    chipsRow->setSpacing(16);
    // choices_ is filled in the order of kChoices, but choiceChip() indexes it by the enum's
    // number, so kChoices has to keep the order of the enum.
    for (int i = 0; i < 4; ++i) {
        const DateFilterDrawerState::Choice choice = kChoices[i];
        choices_[i]
            = new NXChoiceChip(QString(), [this, choice] { choose(choice); }, { .bordered = true });
        chipsRow->addWidget(choices_[i]);
    }
    chipsRow->addStretch();
    cardLayout->addLayout(chipsRow);
    cardLayout->addWidget(buildDivider());
    customTitle_ = new ThemedLabel(QString(), bold);
    cardLayout->addWidget(customTitle_);
    auto *customRow = new QHBoxLayout;
    customRow->setSpacing(4);
    const NXChoiceChip::Style monthStyle {
        .bordered = true, .paddingH = 2, .hintWhenUnmarked = true
    };
    start_ = new NXChoiceChip(
        QString(), [this] { openStartChooser(); }, monthStyle);
    end_ = new NXChoiceChip(
        QString(), [this] { openEndChooser(); }, monthStyle);
    confirm_ = new NXChoiceChip(QString(),
        [this] {
            // refresh() hides this chip while canConfirm() is false; the check here keeps
            // confirm() from running on an incomplete range even if the click comes some other
            // way.
            if (state_.canConfirm())
                report(state_.confirm());
        },
        { .filled = true, .paddingH = 12 });
    // Set once and left alone by refresh(): the mark here is looks, not a selection.
    confirm_->setMarked(true);
    customRow->addWidget(start_);
    customRow->addWidget(new QLabel(QStringLiteral(" ~ ")));
    customRow->addWidget(end_);
    customRow->addStretch();
    customRow->addWidget(confirm_);
    cardLayout->addLayout(customRow);

    auto *cardHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(cardHolder);
    // These margins add to those inside the card, so its contents lie 32 in from each side of the
    // drawer (16 + 16) and 24 below the bar (12 + 12).
    holderLayout->setContentsMargins(16, 12, 16, 12);
    holderLayout->addWidget(card);
    layout->addWidget(cardHolder);
    layout->addStretch();
    // Has to come last: it touches every widget made above, and setVisible(true) on a chip that no
    // layout had yet given a parent would open it as a window of its own.
    refresh();
}

NXChoiceChip *DateFilterDrawer::choiceChip(DateFilterDrawerState::Choice choice) const
{
    return choices_[static_cast<int>(choice)];
}

void DateFilterDrawer::choose(DateFilterDrawerState::Choice choice)
{
    report(state_.choose(choice));
}

void DateFilterDrawer::report(const DateFilter &filter)
{
    // Redrawn first, so the chips already show the new choice when the callback runs.
    refresh();
    if (onChanged_)
        onChanged_(filter);
}

void DateFilterDrawer::openStartChooser()
{
    showSheet(this,
        buildChooseYearMonthPicker(
            state_.chooserFilterForStart(),
            [self = QPointer<DateFilterDrawer>(this)](const DateFilter &month) {
                // The chooser may call back after the drawer is gone; the QPointer is then null
                // and the month is dropped.
                if (self)
                    self->setCustomStart(month);
            },
            session_),
        { .showAsDialog = true });
}

void DateFilterDrawer::openEndChooser()
{
    // Works as openStartChooser() does, but seeds the chooser for the end of the range and hands
    // the month to setCustomEnd().
    showSheet(this,
        buildChooseYearMonthPicker(
            state_.chooserFilterForEnd(),
            [self = QPointer<DateFilterDrawer>(this)](const DateFilter &month) {
                if (self)
                    self->setCustomEnd(month);
            },
            session_),
        { .showAsDialog = true });
}

void DateFilterDrawer::setCustomStart(const DateFilter &month)
{
    // A filter that names no single month, such as one whose month() is 0, cannot bound the range;
    // it is ignored and the earlier start stays. An accepted month is only stored and shown, not
    // reported.
    if (month.month() < 1)
        return;
    state_.setCustomStart(month);
    refresh();
}

void DateFilterDrawer::setCustomEnd(const DateFilter &month)
{
    // The same rule as for the start: month() 0 returns here, 1 is accepted.
    if (month.month() < 1)
        return;
    state_.setCustomEnd(month);
    refresh();
}

void DateFilterDrawer::refresh()
{
    const S &s = S::current();
    bar_->setTitle(s.stat_title_custom());
    rangeTitle_->setText(s.export_date_range());
    customTitle_->setText(s.common_custom());
    // The order must match kChoices, since one index picks both the text and the mark below.
    const QString texts[4] = { s.date_filter_this_year(), s.date_filter_last_year(),
        RecordTexts::dateFilterTitle(DateFilter().convertThis2Year()), s.all() };
    for (int i = 0; i < 4; ++i) {
        choices_[i]->setText(texts[i]);
        choices_[i]->setMarked(state_.isMarked(kChoices[i]));
        // A new text can change the chip's preferred width, so the row is asked to lay itself out
        // again.
        choices_[i]->updateGeometry();
    }
    const auto &startMonth = state_.customStart();
    const auto &endMonth = state_.customEnd();
    // An unset month shows its prompt and stays unmarked: with only a start chosen, the start chip
    // shows that month marked and the end chip still reads common_end_month().
    start_->setText(
        startMonth ? DateTimeExtension::formattedMonth(*startMonth) : s.common_start_month());
    start_->setMarked(startMonth.has_value());
    end_->setText(endMonth ? DateTimeExtension::formattedMonth(*endMonth) : s.common_end_month());
    end_->setMarked(endMonth.has_value());
    confirm_->setText(s.common_confirm());
    confirm_->setVisible(state_.canConfirm());
}

void DateFilterDrawer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The texts are copied into the widgets, so a new language shows only after they are set
    // again; state_ is untouched and the selection survives.
    if (event->type() == QEvent::LanguageChange)
        refresh();
}
