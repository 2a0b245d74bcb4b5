/*
 * Lays out and paints a page's top bar by hand: a leading box, a title box and an actions box are
 * positioned from their size hints, and actions that do not fit move into a "more" menu. Nearly
 * every change (show, resize, new title, new actions, a layout request from the title or actions
 * box) ends in `placeChildren`, which calls `fitActions` before it measures the actions. The
 * leading button depends on the bar's place in the navigator, so it is worked out again on each
 * show. Taps on the bar can scroll the page to its top, and a wrapper gives another bar widget a
 * tap callback.
 */
#include "gui/kit/app_bar.h"

#include "gui/kit/divider_line.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/themed_label.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>

#include "base/intl/s.h"

namespace {

constexpr int kMiddleSpacing = 16; // space before the title when nothing leads it
constexpr int kEdgePadding = 4;
// The room a title keeps beside the actions (all of it when shorter): actions that would leave
// less go into the "more" menu.
constexpr int kMinTitleRoom = 96;

// A text action of a bar: the bar's bold text on a soft hover background.
class BarTextButton : public QAbstractButton
{
public:
    // An invalid `color` means the theme's title colour, looked up at each paint, so the text
    // follows a theme switch.
    BarTextButton(const QString &text, QColor color, QWidget *parent)
        : QAbstractButton(parent)
        , color_(std::move(color))
    {
        guardOwnDoubleClicks(this);
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // Reachable by Tab but not focused by a click; `orderTabStops` picks up widgets by this
        // Tab flag.
        setFocusPolicy(Qt::TabFocus);
    }

    QSize sizeHint() const override
    {
        // The same 15 pixel font as in `paintEvent`; if the two differ, the text no longer fits
        // its box. The 24 extra pixels give 12 on each side.
        QFont f = AppTheme::current().appBarTitle.font();
        f.setPixelSize(15);
        return { QFontMetrics(f).horizontalAdvance(text()) + 24, 36 };
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData &theme = AppTheme::current();
        if (isEnabled() && (underMouse() || isDown())) {
            QColor hover = theme.textMain;
            hover.setAlphaF(isDown() ? 0.12 : 0.06);
            p.setPen(Qt::NoPen);
            p.setBrush(hover);
            p.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, -2), 8, 8);
        }
        QFont f = theme.appBarTitle.font();
        f.setPixelSize(15);
        p.setFont(f);
        QColor c = color_.isValid() ? color_ : theme.appBarTitle.color;
        if (!isEnabled())
            c = theme.disabledColor;
        p.setPen(c);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor color_;
};

// Searches the descendants of `root`, not `root` itself. Areas on hidden pages are skipped, as
// `isVisible` also needs every ancestor to be shown. Null when nothing matches.
QAbstractScrollArea *firstScrollArea(QWidget *root, const QWidget *except)
{
    if (!root)
        return nullptr;
    const auto areas = root->findChildren<QAbstractScrollArea *>();
    for (QAbstractScrollArea *area : areas) {
        if (area != except && area->isVisible())
            return area;
    }
    return nullptr;
}

} // namespace

// Made without a parent: the caller places the bar in a layout or takes ownership.
NXAppBar *NXAppBar::build(const QString &title, const AppBarOptions &options)
{
    return new NXAppBar(title, options);
}

NXAppBar::NXAppBar(const QString &title, const AppBarOptions &options, QWidget *parent)
    : QWidget(parent)
    , options_(options)
    , leadingBox_(new QWidget(this))
    , leadingLayout_(new QHBoxLayout(leadingBox_))
    , titleBox_(new QWidget(this))
    , actionsBox_(new QWidget(this))
    , actionsLayout_(new QHBoxLayout(actionsBox_))
{
    // A tap on the bar scrolls its page: not the second half of a double click begun elsewhere.
    guardOwnDoubleClicks(this);
    setAttribute(Qt::WA_StyledBackground, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(Dimens::kAppBarHeight);
    leadingLayout_->setContentsMargins(0, 0, 0, 0);
    leadingLayout_->setSpacing(0);
    actionsLayout_->setContentsMargins(0, 0, 0, 0);
    actionsLayout_->setSpacing(0);

    auto *titleLayout = new QHBoxLayout(titleBox_);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    // With a title widget of the page's own, `titleLabel_` stays null: `setTitle` then does
    // nothing and `title` returns an empty string.
    if (options_.titleWidget) {
        titleLayout->addWidget(options_.titleWidget);
    } else {
        // Styled as it is made and again whenever it is polished anew: a theme switch polishes
        // every widget again, which put back the font the title had before it was styled.
        titleLabel_ = new ThemedLabel(
            title, [] { return AppTheme::current().appBarTitle; }, titleBox_);
        titleLayout->addWidget(titleLabel_);
    }
    for (QWidget *action : std::as_const(options_.actions))
        actionsLayout_->addWidget(action);
    if (options_.tapScrollToTop || options_.onTap)
        setCursor(Qt::ArrowCursor);
    updateLeading();
    applyColors();
    // The boxes are in no layout of the bar, so a change in their contents would not move them.
    // Their layout requests are watched instead and lead to `placeChildren`.
    titleBox_->installEventFilter(this);
    actionsBox_->installEventFilter(this);
}

bool NXAppBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && (watched == titleBox_ || watched == actionsBox_))
        placeChildren();
    return QWidget::eventFilter(watched, event);
}

void NXAppBar::setTitle(const QString &title)
{
    if (titleLabel_) {
        titleLabel_->setText(title);
        placeChildren();
    }
}

QString NXAppBar::title() const
{
    return titleLabel_ ? titleLabel_->text() : QString();
}

void NXAppBar::setActions(const QList<QWidget *> &actions)
{
    // Dropped actions are deleted later, not at once, so an action may replace the list from its
    // own click handler. Kept ones that sit in the menu must be shown before `overflowed_` is
    // cleared, or `fitActions` would take them for actions the page has hidden.
    for (QWidget *old : std::as_const(options_.actions)) {
        if (!actions.contains(old))
            old->deleteLater();
        else if (overflowed_.contains(old))
            old->setVisible(true);
    }
    overflowed_.clear();
    options_.actions = actions;
    // Adding a widget that the layout already holds takes it out of its old place first, so kept
    // actions end up in the new order.
    for (QWidget *action : actions)
        actionsLayout_->addWidget(action);
    if (more_) {
        // The "more" button stays last.
        actionsLayout_->removeWidget(more_);
        actionsLayout_->addWidget(more_);
    }
    orderTabStops();
    placeChildren();
}

// Splits the actions between the bar and the menu so that the visible ones take at most `room`
// pixels. The split is computed first and applied afterwards as a difference to `overflowed_`.
void NXAppBar::fitActions(int room)
{
    // The actions that can show: a page's own hidden actions stay out. Only those whose place
    // changes are shown or hidden, so placing the bar again changes nothing.
    QList<QWidget *> shown;
    int total = 0;
    for (QWidget *action : std::as_const(options_.actions)) {
        // A new action is also hidden until its parent shows it, but without the explicit flag, so
        // it is counted. One hidden by this bar carries the flag and is recognised by
        // `overflowed_`.
        const bool hiddenByPage = action->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && action->isHidden() && !overflowed_.contains(action);
        if (hiddenByPage)
            continue;
        shown << action;
        total += action->sizeHint().width();
    }
    QList<QWidget *> overflow;
    if (total > room && !shown.isEmpty()) {
        if (!more_) {
            more_ = new IconButton(Icons::kMore, actionsBox_);
            more_->setObjectName(QStringLiteral("appBarMore"));
            more_->setIconColor(foreground());
            more_->setToolTip(S::current().common_more());
            more_->setAccessibleName(S::current().common_more());
            connect(more_, &QAbstractButton::clicked, this, [this] { openOverflowMenu(); });
            more_->hide();
            actionsLayout_->addWidget(more_);
        }
        // The "more" button takes its room first. With room 120, a 40 wide button and four actions
        // of 40 (160 in all), two actions stay and two go into the menu. After the first that does
        // not fit all later ones follow, even narrower ones, so the menu continues the bar's
        // order. With too little room for even one, all go.
        int used = more_->sizeHint().width();
        for (QWidget *action : std::as_const(shown)) {
            if (!overflow.isEmpty() || used + action->sizeHint().width() > room)
                overflow << action;
            else
                used += action->sizeHint().width();
        }
    }
    for (QWidget *action : std::as_const(overflowed_)) {
        if (!overflow.contains(action))
            action->setVisible(true);
    }
    for (QWidget *action : std::as_const(overflow)) {
        if (!overflowed_.contains(action))
            action->setVisible(false);
    }
    overflowed_ = overflow;
    // The button should be hidden exactly when nothing overflows; it is touched only when that is
    // not so, to avoid another layout request.
    if (more_ && more_->isHidden() != overflow.isEmpty())
        more_->setVisible(!overflow.isEmpty());
}

// Builds the menu afresh from `overflowed_` at each opening, so texts and enabled states are
// current. The menu deletes itself on closing: the returned pointer is good only until then.
QMenu *NXAppBar::openOverflowMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QWidget *action : std::as_const(overflowed_)) {
        auto *button = qobject_cast<QAbstractButton *>(action);
        // Icon actions have no text of their own to show, so the tooltip comes first, then the
        // accessible name, then the button's text.
        QString text = action->toolTip();
        if (text.isEmpty())
            text = action->accessibleName();
        if (text.isEmpty() && button)
            text = button->text();
        QAction *entry = menu->addAction(text);
        entry->setEnabled(action->isEnabled());
        // The action may be deleted while the menu is open, hence the guarded pointer. `click`
        // also works on a hidden button and runs the handlers that a press in the bar would.
        QPointer<QAbstractButton> target(button);
        connect(entry, &QAction::triggered, this, [target] {
            if (target)
                target->click();
        });
    }
    menu->popup(more_ ? more_->mapToGlobal(QPoint(0, more_->height()))
                      : mapToGlobal(QPoint(width(), height())));
    return menu;
}

bool NXAppBar::isTappable() const
{
    return options_.tapScrollToTop || static_cast<bool>(options_.onTap);
}

QWidget *NXAppBar::leadingButton() const
{
    return implied_;
}

QWidget *NXAppBar::moreButton() const
{
    return more_;
}

QColor NXAppBar::foreground() const
{
    return AppTheme::current().appBarTitle.color;
}

// Chooses the leading view and may run any number of times: a button is made only when none exists
// yet. The constructor, each show and a language change call it.
void NXAppBar::updateLeading()
{
    // The close icon wins over `leading`; without either, a back arrow when there is a page to
    // go back to.
    if (!options_.closeIcon.isEmpty()) {
        if (!implied_) {
            implied_ = new IconButton(options_.closeIcon, leadingBox_);
            connect(implied_, &QAbstractButton::clicked, this, [this] { requestCloseRoute(this); });
            leadingLayout_->addWidget(implied_);
        }
        // The bar owns the unused leading view as it owns a shown one: kept hidden in its box.
        if (options_.leading) {
            if (options_.leading->parentWidget() != leadingBox_)
                options_.leading->setParent(leadingBox_);
            options_.leading->hide();
        }
    } else if (options_.leading) {
        if (options_.leading->parentWidget() != leadingBox_)
            leadingLayout_->addWidget(options_.leading);
    } else if (options_.automaticallyImplyLeading) {
        // A bar that is not yet inside a route has nothing to go back to, so the arrow may appear
        // only when `showEvent` asks again.
        Navigator *nav = Navigator::of(this);
        const bool canGoBack = nav && nav->routeContentOf(this) && !nav->isInFirstRoute(this);
        if (canGoBack && !implied_) {
            implied_ = new IconButton(Icons::kBack, leadingBox_);
            connect(implied_, &QAbstractButton::clicked, this, [this] { requestCloseRoute(this); });
            leadingLayout_->addWidget(implied_);
        } else if (!canGoBack && implied_) {
            // Deleted later, but the pointer is cleared now, so the code below and `applyColors`
            // do not use a button on its way out.
            implied_->deleteLater();
            implied_ = nullptr;
        }
    }
    if (implied_) {
        implied_->setToolTip(
            options_.closeIcon.isEmpty() ? QString() : S::current().common_close());
        implied_->setAccessibleName(S::current().common_close());
    }
    leadingBox_->adjustSize();
    orderTabStops();
    placeChildren();
}

void NXAppBar::orderTabStops()
{
    // A leading view given or made after the title and the actions joined the window's Tab chain
    // after them: Tab reached the back or drawer button last. Ordered as shown: leading, title,
    // actions; the bar's stops stay where the chain met the first of them.
    QList<QWidget *> stops;
    // One walk round the window's focus chain per box: the boxes give the order between groups,
    // the chain the order within each. A chain of title, action, back yields back, title, action,
    // which is then linked pair by pair.
    for (QWidget *box : { leadingBox_, titleBox_, actionsBox_ }) {
        for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && box->isAncestorOf(w))
                stops << w;
        }
    }
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// Hands the current theme colours to the children that keep a colour of their own; the background
// and the divider are read from the theme in `paintEvent`.
void NXAppBar::applyColors()
{
    const ThemeData &theme = AppTheme::current();
    if (titleLabel_) {
        styleText(titleLabel_, theme.appBarTitle);
    }
    if (implied_)
        implied_->setIconColor(foreground());
    if (more_)
        more_->setIconColor(foreground());
    update();
}

// Example: width 360, leading view 48 wide, title 200, actions 80. The actions may use 360 - 4 -
// 56 - 96 = 204, so all stay, at x 276. The title may run from 52 to 272 and keeps its 200.
void NXAppBar::placeChildren()
{
    // Moving actions into the menu and back asks for this again.
    if (placing_)
        return;
    placing_ = true;
    const int h = height();
    leadingBox_->adjustSize();
    titleBox_->adjustSize();
    const bool hasLeading = leadingBox_->sizeHint().width() > 0
        && !leadingBox_->children().isEmpty() && leadingLayout_->count() > 0;
    const QSize lead = hasLeading ? leadingBox_->sizeHint() : QSize(0, 0);
    const int leadX = kEdgePadding;
    leadingBox_->setGeometry(leadX, (h - lead.height()) / 2, lead.width(), lead.height());
    leadingBox_->setVisible(hasLeading);
    // The actions keep to the room right of the leading view and of some of the title.
    const int actionsLeft = hasLeading ? leadX + lead.width() + kEdgePadding : kEdgePadding;
    const int titleRoom = std::min(titleBox_->sizeHint().width(), kMinTitleRoom);
    fitActions(width() - kEdgePadding - actionsLeft - titleRoom);
    actionsBox_->adjustSize();
    const QSize acts = actionsBox_->sizeHint();
    // With an empty action list the box gets no width, whatever its layout still holds from
    // actions waiting to be deleted.
    const int actsW = options_.actions.isEmpty() ? 0 : acts.width();
    actionsBox_->setGeometry(
        width() - kEdgePadding - actsW, (h - acts.height()) / 2, actsW, acts.height());
    actionsBox_->setVisible(actsW > 0);

    const int left = hasLeading ? leadX + lead.width() : kMiddleSpacing;
    const int right = width() - (actsW > 0 ? kEdgePadding + actsW + 4 : kMiddleSpacing);
    const QSize t = titleBox_->sizeHint();
    // A title wider than the space left is cut to it; when the leading view and the actions leave
    // none, the width is 0, never negative.
    int tw = std::min(t.width(), std::max(0, right - left));
    int tx = left;
    if (options_.centerTitle) {
        // Centred in the whole bar, then pushed aside if it would touch a neighbour. In the
        // example above, x 80 would end at 280, past 272, so it becomes 72. The inner max keeps
        // the clamp's upper bound from falling below its lower one.
        tx = (width() - tw) / 2;
        tx = std::clamp(tx, left, std::max(left, right - tw));
    }
    titleBox_->setGeometry(tx, (h - t.height()) / 2, tw, t.height());
    // On a very narrow bar the actions box can reach over the leading one; raised, the leading
    // view stays on top and gets its clicks.
    leadingBox_->raise();
    placing_ = false;
}

// Makes an icon button if an icon or an asset is given (the icon wins), otherwise a text button
// from the title. Without `onPressed` the button is disabled, and its entry in the "more" menu
// with it.
QWidget *NXAppBar::buildSimpleBarAction(
    std::function<void()> onPressed, const BarActionOptions &options, QWidget *parent)
{
    QAbstractButton *button = nullptr;
    if (!options.icon.isEmpty() || !options.iconAsset.isEmpty()) {
        auto *iconButton = new IconButton(options.icon, parent);
        if (options.icon.isEmpty())
            iconButton->setAsset(options.iconAsset);
        if (options.iconColor.isValid()) {
            iconButton->setIconColor(options.iconColor);
        } else {
            // The bar's text colour, also after a theme switch (a page may outlive it).
            iconButton->setIconColor(AppTheme::current().appBarTitle.color);
            // The button is the connection's context, so the connection ends with it and the
            // lambda never sees a deleted button.
            QObject::connect(&AppTheme::instance(), &AppTheme::changed, iconButton,
                [iconButton] { iconButton->setIconColor(AppTheme::current().appBarTitle.color); });
        }
        // `openOverflowMenu` takes this as the entry's text when the action does not fit the bar.
        iconButton->setToolTip(options.tooltips);
        iconButton->setAccessibleName(QString());
        button = iconButton;
    } else {
        button = new BarTextButton(options.title, options.iconColor, parent);
    }
    QObject::connect(button, &QAbstractButton::clicked, button, [onPressed] {
        if (onPressed)
            onPressed();
    });
    button->setEnabled(static_cast<bool>(onPressed));
    return button;
}

QSize NXAppBar::sizeHint() const
{
    return { 360, Dimens::kAppBarHeight };
}

void NXAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ThemeData &theme = AppTheme::current();
    p.fillRect(rect(),
        options_.backgroundColor.isValid() ? options_.backgroundColor : theme.colorScheme.surface);
    // The divider is drawn on light themes only, and inside the bar's own height, so it takes no
    // extra room.
    if (options_.withDivider && !theme.isDark()) {
        // A hairline: one device pixel, 0.5 logical pixels on a doubled screen.
        QPen pen(theme.dividerColor, 0);
        p.setPen(pen);
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
}

// A bar with no tap action ignores the press, which then goes on to the parent widget.
void NXAppBar::mousePressEvent(QMouseEvent *event)
{
    pressed_ = isTappable() && event->button() == Qt::LeftButton;
    event->setAccepted(pressed_);
}

// A tap counts only if the press was taken here and the release is still inside; sliding off the
// bar cancels it. The scrolling starts before `onTap` runs.
void NXAppBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed_ || !rect().contains(event->position().toPoint())) {
        pressed_ = false;
        return;
    }
    pressed_ = false;
    if (options_.tapScrollToTop) {
        // Without a given target, the first visible scroll area of the bar's route is used, or of
        // the parent widget when there is no navigator. If none is found, `commonScrollToTop`
        // returns without doing anything.
        QAbstractScrollArea *area = options_.scrollTarget;
        if (!area)
            area = firstScrollArea(
                Navigator::of(this) ? Navigator::of(this)->routeContentOf(this) : parentWidget(),
                nullptr);
        commonScrollToTop(area);
    }
    if (options_.onTap)
        options_.onTap();
}

// By now the bar has its place in the widget tree, and the theme may have changed while it was
// hidden.
void NXAppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateLeading();
    applyColors();
}

void NXAppBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void NXAppBar::changeEvent(QEvent *event)
{
    // The texts were copied into the buttons when set, so a new language must set them again;
    // `updateLeading` does so for the leading button.
    if (event->type() == QEvent::LanguageChange) {
        if (more_) {
            more_->setToolTip(S::current().common_more());
            more_->setAccessibleName(S::current().common_more());
        }
        updateLeading();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyColors();
    QWidget::changeEvent(event);
}

// `bar` goes into the layout and so becomes a child of this widget, deleted with it.
ClickableAppBar::ClickableAppBar(std::function<void()> onTap, QWidget *bar, QWidget *parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    setFixedHeight(Dimens::kAppBarHeight);
}

QSize ClickableAppBar::sizeHint() const
{
    return { 360, Dimens::kAppBarHeight };
}

void ClickableAppBar::mousePressEvent(QMouseEvent *event)
{
    // The default handler would ignore the press and pass it on to the parent.
    event->accept();
}

void ClickableAppBar::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget cancels the tap; an empty callback is allowed.
    if (onTap_ && rect().contains(event->position().toPoint()))
        onTap_();
}

QWidget *buildAppBarBottomLine()
{
    return buildDivider(0.5);
}

// Animates the scroll bar's value from where it stands to 0 within one second, fast at first and
// slowing towards the top. A null area is ignored.
void commonScrollToTop(QAbstractScrollArea *area)
{
    if (!area || !area->verticalScrollBar())
        return;
    QScrollBar *bar = area->verticalScrollBar();
    // The scroll bar owns the animation, so it cannot outlive its target; otherwise it deletes
    // itself when it stops.
    auto *anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(1000);
    anim->setStartValue(bar->value());
    anim->setEndValue(0);
    anim->setEasingCurve(QEasingCurve::OutCirc);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
