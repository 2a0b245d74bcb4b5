/*
 * Shows a period as a title and offers a sheet to choose another. Mouse and keyboard both end in
 * openChooser(), which does not change the shown period: it passes the old and the new one to
 * `onChanged_`, and the title moves only when setPeriod() is called. Text and style are set
 * together in refresh(), which runs at construction and on a new period, theme or language.
 */
#include "gui/home/app_bar_chose_month_widget.h"

#include "base/home/home_layout_rules.h"
#include "base/intl/s.h"
#include "base/utils/clock.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_glyph.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/year_month_picker.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

AppBarChoseMonthWidget::AppBarChoseMonthWidget(
    const DateFilter &period, OnChanged onChanged, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , period_(period)
    , onChanged_(std::move(onChanged))
    , title_(new QLabel)
    // The down arrow after the title, in the title's colour.
    , arrow_(new ThemedGlyph(
          Icons::kChevronDown, 20, [] { return AppTheme::current().appBarTitle.color; }))
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("appBarChoseMonth"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(2);
    // Mouse events over the title go straight to this widget, which pairs the press with the
    // release itself.
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(title_);
    layout->addWidget(arrow_);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { refresh(); });
    refresh();
}

void AppBarChoseMonthWidget::setPeriod(const DateFilter &period)
{
    period_ = period;
    refresh();
}

QString AppBarChoseMonthWidget::titleText() const
{
    return HomeLayoutRules::chooseMonthTitle(period_, QLocale());
}

void AppBarChoseMonthWidget::openChooser()
{
    // The sheet's callback may run after this widget is gone; the guarded pointer is then null and
    // the choice is dropped. `old` is a copy, so the callback reports the period from when the
    // sheet was opened even if setPeriod() ran in between.
    QPointer<AppBarChoseMonthWidget> self(this);
    const DateFilter old = period_;
    auto *picker = buildChooseYearMonthPicker(
        period_,
        [self, old](const DateFilter &chosen) {
            if (self && self->onChanged_)
                self->onChanged_(old, chosen);
        },
        session_, Clock::now().date().year() + 10, true);
    showSheet(this, picker);
}

void AppBarChoseMonthWidget::mousePressEvent(QMouseEvent *event)
{
    // A press of another button clears the flag, so pressing right while left is held cancels the
    // tap.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void AppBarChoseMonthWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (tap)
        openChooser();
}

void AppBarChoseMonthWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Holding the key down opens the chooser once; the repeats are still accepted, so they do
        // not travel on to the parent.
        if (!event->isAutoRepeat())
            openChooser();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AppBarChoseMonthWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasKeyboardFocus(this))
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::current().colorScheme.secondary, 1.5));
    p.setBrush(Qt::NoBrush);
    // The inset is half the pen's width of 1.5, so the whole stroke falls inside the widget and is
    // not clipped at its edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
}

void AppBarChoseMonthWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void AppBarChoseMonthWidget::refresh()
{
    title_->setText(titleText());
    styleText(title_, AppTheme::current().appBarTitle);
    setAccessibleName(S::current().a11y_current_month());
}
