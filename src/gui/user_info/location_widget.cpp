/*
 * Shows the chosen network region as a row and lets the user change it. The region's name reaches
 * the label only through the watch on `locationProvider()`: neither opening the dialog nor picking
 * an option writes to it directly. A pick goes to `LocationChoice::choose()`. A change of language
 * sets the title here and asks `LocationChoice::refresh()` for the name.
 */
#include "gui/user_info/location_widget.h"

#include "base/intl/s.h"
#include "base/user_info/location_provider.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

LocationWidget::LocationWidget(QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel)
    , value_(new QLabel)
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 10, 12);
    layout->setSpacing(6);
    // The styles follow the theme: a new theme's style sheet re-polishes both labels.
    bindTextStyle(title_, [] { return AppTheme::current().bodyMedium; });
    // The style is built at each call, so the caption colour comes from the theme of that moment;
    // a captured value would keep the old colour.
    bindTextStyle(value_, [] {
        TextStyle style = AppTheme::current().bodyMedium;
        style.color = AppTheme::current().textCaption;
        return style;
    });
    layout->addWidget(title_);
    // Takes up the spare width, which keeps the title at the left and the name with its arrow at
    // the right.
    layout->addStretch(1);
    layout->addWidget(value_);
    layout->addWidget(buildArrowIndicator());
    // The name in the display language of now.
    LocationChoice::refresh();
    locationProvider().watch(this, [this](const QString &name) { value_->setText(name); });
    retranslate();
}

QString LocationWidget::valueText() const
{
    return value_->text();
}

void LocationWidget::openChoice()
{
    const S &s = S::current();
    auto *dialog = new QWidget;
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(s.location_title(), s.location_hint_in_dialog()));
    // `false` comes first, so the China option stands above the overseas one.
    for (const bool overseas : { false, true }) {
        layout->addWidget(new NXSimpleDialogOption(
            overseas ? s.location_option_overseas() : s.location_option_china(),
            [dialog, overseas] {
                // The callback holds the dialog and the flag but not the row, so it does not
                // depend on the row still being there.
                closeRoute(dialog);
                LocationChoice::choose(overseas);
            }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(this, dialog, { .barrierDismissible = true, .showAsDialog = true });
}

void LocationWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppTheme::current().dividerColor, 1));
    p.setBrush(AppTheme::current().cardColor);
    // A 1-pixel pen is centred on its path: moved in by 0.5, the left edge covers x from 0 to 1.
    // On the bare rectangle half of each line would fall outside the widget and be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

void LocationWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left release inside the row counts, so dragging out before letting go cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openChoice();
}

void LocationWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        LocationChoice::refresh();
    }
}

void LocationWidget::retranslate()
{
    title_->setText(S::current().location_title());
}
