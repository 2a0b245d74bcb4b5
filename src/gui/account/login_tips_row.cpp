/*
 * Draws and drives a clickable card that leads to the sign-in page. Mouse releases and key presses
 * both end in open(), so the page's arguments live in one place. Painting and hit testing share
 * cardRect(), so the area that looks clickable is the one that reacts. Text and style are set once
 * in the constructor, then refreshed separately on a language or theme change.
 */
#include "gui/account/login_tips_row.h"

#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

LoginTipsRow::LoginTipsRow(QWidget *parent)
    : QWidget(parent)
    , text_(new QLabel)
{
    guardOwnDoubleClicks(this);
    setObjectName(QStringLiteral("loginTipsRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // reached by Tab; a click opens the page at once
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    // The top margin includes the gap because the card starts kGapAbove below the widget's top: 4
    // + 12 = 16 puts the content 12 below the card's edge, matching the 12 at the bottom.
    layout->setContentsMargins(16, kGapAbove + 12, 12, 12);
    layout->setSpacing(8);
    text_->setWordWrap(true);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text_, 1);
    layout->addWidget(buildArrowIndicator(), 0, Qt::AlignVCenter);
    styleText(text_, AppTheme::current().bodySmall);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] {
        styleText(text_, AppTheme::current().bodySmall);
        update();
    });
    retranslate();
}

QRect LoginTipsRow::cardRect() const
{
    return rect().adjusted(0, kGapAbove, 0, 0);
}

void LoginTipsRow::open()
{
    openPage(LoginPageArgs {});
}

void LoginTipsRow::retranslate()
{
    text_->setText(S::current().login_tip_without_login_hint());
}

void LoginTipsRow::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());
    p.setBrush(theme.cardColor);
    if (hasKeyboardFocus(this)) {
        // The keyboard focus: an outline in the brand colour.
        p.setPen(QPen(theme.colorScheme.secondary, 1.5));
        // The inset is half the 1.5 pen width, so the whole stroke stays inside the card instead
        // of being cut off at the widget's edge.
        p.drawRoundedRect(
            card.adjusted(0.75, 0.75, -0.75, -0.75), Dimens::kRadius, Dimens::kRadius);
    } else {
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(card, Dimens::kRadius, Dimens::kRadius);
    }
}

void LoginTipsRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A release in the gap above the card, or after dragging off it, goes to the base class and
    // opens nothing.
    if (event->button() == Qt::LeftButton && cardRect().contains(event->position().toPoint())) {
        open();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LoginTipsRow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        open();
        return;
    default:
        // The base class ignores keys it has no use for, which lets them travel on to the parent
        // widget.
        QWidget::keyPressEvent(event);
    }
}

void LoginTipsRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

LoginTipsRow *buildLoginTips(QWidget *parent)
{
    return new LoginTipsRow(parent);
}
