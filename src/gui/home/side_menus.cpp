/*
 * Draws the side menu in its desktop and drawer styles and turns taps on its entries into
 * navigation. SideMenuState supplies the keys of the entries; a change there rebuilds the column
 * below the header. A tap or key press on an entry goes through its callback to
 * LeftSideMenu::onTabIndex(): the desktop style hands the key to the state, the drawer opens a
 * page through PageRegistry. The desktop highlight is not set by the tap but read back from
 * leftSideIndexProvider(). The watches are set in onStart(), so a menu that was built but not
 * started shows its first entries and follows no later change of keys or selection.
 */
#include "gui/home/side_menus.h"

#include "base/book/user_session.h"
#include "base/home/check_month.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/user_info/user_info_page_args.h"
#include "base/utils/when_done.h"
#include "gui/kit/circle_image.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/tab_order.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The whole row, with the 2 px left free above and below the box: the box drawn is 36 high.
constexpr int kDesktopItemHeight = 40;
constexpr int kDrawerItemHeight = 52;

// The avatar of the signed-in user (or an empty grey circle).
QWidget *buildMenuAvatar(const UserSession &session, int radius, QWidget *parent)
{
    const std::optional<User> user = session.user();
    const bool signedIn = session.signedIn();
    const QColor grey
        = AppTheme::current().isDark() ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
    // The picture is passed only when the session is signed in and has a user, the "person" name
    // only while signed out. A radius of 24 gives a widget 48 by 48.
    auto *avatar = new CircleImage(radius * 2, grey, signedIn && user ? user->avatar : QString(),
        QColor(), signedIn ? QString() : QStringLiteral("person"), QString(), parent);
    avatar->setFixedSize(radius * 2, radius * 2);
    return avatar;
}

} // namespace

LeftSideItemWidget::LeftSideItemWidget(QString key, side_menu::MenuStyle style,
    std::function<void(const QString &)> onTap, QWidget *parent)
    : QWidget(parent)
    , key_(std::move(key))
    , style_(style)
    , onTap_(std::move(onTap))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFixedHeight(
        style_ == side_menu::MenuStyle::Desktop ? kDesktopItemHeight : kDrawerItemHeight);
}

// Other keys go to QWidget, which ignores them, so that they travel on to the parents.
void LeftSideItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    click(); // may rebuild the menu: nothing of it is touched after
}

// Looked up at each call and not stored: after a change of language a repaint is enough, which
// LeftSideMenu::retranslate() asks for.
QString LeftSideItemWidget::title() const
{
    return side_menu::menuTitle(key_, style_);
}

// markSelected() calls this on each entry at every change, so the early return spares the repaint
// of those that stay as they were.
void LeftSideItemWidget::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

// The callback may be empty, and calling an empty std::function throws. With the menu's callback
// the entry may be replaced during the call; it stays alive until the event loop deletes it.
void LeftSideItemWidget::click()
{
    if (onTap_)
        onTap_(key_);
}

QString LeftSideItemWidget::glyphOf(const QString &key)
{
    using namespace side_menu;
    if (key == kBills)
        return Icons::kHome;
    if (key == kAssets)
        return Icons::kWallet;
    if (key == kBudgets)
        return QStringLiteral("pie_chart");
    if (key == kBaoxiao)
        return Icons::kReceipt;
    if (key == kSearch)
        return Icons::kSearch;
    if (key == kCards)
        return QStringLiteral("style");
    if (key == kInstallRepeat)
        return QStringLiteral("repeat");
    if (key == kFeedback)
        return Icons::kHelp;
    if (key == kSettings)
        return Icons::kSettings;
    // A key without a case above falls through to the information glyph, so a new entry needs its
    // own test here to get another one.
    return Icons::kInfo;
}

// The constructor fixed the height, so height() is already 40 or 52 here, before any layout has
// run.
QSize LeftSideItemWidget::sizeHint() const
{
    return { 160, height() };
}

void LeftSideItemWidget::paintEvent(QPaintEvent *)
{
    const ThemeData &theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (style_ == side_menu::MenuStyle::Desktop) {
        // For an entry 160 by 40 the box runs from x 16 to 144 and from y 2 to 38.
        const QRectF box = QRectF(rect()).adjusted(16, 2, -16, -2);
        QColor fill = theme.cardColor;
        // Selection goes before hovering: the selected entry looks the same under the pointer.
        if (selected_) {
            fill = theme.colorScheme.secondary;
            fill.setAlphaF(0.1);
        } else if (hovered_) {
            fill = theme.hintColor;
            fill.setAlphaF(0.08);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 8, 8);
        const QColor iconColor = selected_ ? theme.colorScheme.secondary : theme.hintColor;
        // In the 160 wide entry the icon spans x 28 to 42 and, around the middle at 20, y 13 to
        // 27.
        const QRectF icon(box.left() + 12, box.center().y() - 7, 14, 14);
        Icons::paint(&p, icon, glyphOf(key_), iconColor);
        TextStyle text = theme.bodyMedium;
        if (selected_) {
            text.color = theme.colorScheme.secondary;
            text.weight = QFont::Bold;
        }
        p.setFont(text.font());
        p.setPen(text.color);
        // The 16 taken off are the gap of 8 after the icon and 8 kept free at the box's right:
        // with the icon ending at 42 and the box at 144, the text gets 86, from 50 to 136.
        const QRectF textRect(
            icon.right() + 8, box.top(), box.right() - icon.right() - 16, box.height());
        // Shortened with the painter's metrics after setFont(), so the wider bold title of a
        // selected entry is measured as it is drawn.
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
            p.fontMetrics().elidedText(title(), Qt::ElideRight, int(textRect.width())));
        if (showsKeyboardFocus())
            paintFocusOutline(p, box, 8);
        return;
    }
    // The drawer has no selected look; markSelected() leaves its entries unselected.
    if (hovered_) {
        QColor fill = theme.hintColor;
        fill.setAlphaF(0.08);
        p.fillRect(rect(), fill);
    }
    const QRectF icon(20, height() / 2.0 - 9, 18, 18);
    Icons::paint(&p, icon, glyphOf(key_), theme.hintColor);
    p.setFont(theme.bodyLarge.font());
    p.setPen(theme.bodyLarge.color);
    // The icon ends at 38 and the text starts at 62. The 40 taken off are that gap of 24 and 16 at
    // the right edge: a row 300 wide leaves 222 for the title.
    const QRectF textRect(icon.right() + 24, 0, width() - icon.right() - 40, height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
        p.fontMetrics().elidedText(title(), Qt::ElideRight, int(textRect.width())));
    if (showsKeyboardFocus())
        paintFocusOutline(p, QRectF(rect()).adjusted(8, 2, -8, -2), 8);
}

bool LeftSideItemWidget::showsKeyboardFocus() const
{
    return hasKeyboardFocus(this);
}

// Qt sends the release to the widget that was pressed even when the pointer has left it, hence the
// test of the position: dragging off the entry before letting go cancels the tap.
void LeftSideItemWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void LeftSideItemWidget::enterEvent(QEnterEvent *)
{
    hovered_ = true;
    update();
}

void LeftSideItemWidget::leaveEvent(QEvent *)
{
    hovered_ = false;
    update();
}

LeftSideHeader::LeftSideHeader(side_menu::MenuStyle style, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , session_(session)
    , layout_(new QVBoxLayout(this))
    , name_(new QLabel(this))
    , day_(new QLabel(this))
{
    guardOwnDoubleClicks(this);
    setCursor(Qt::PointingHandCursor);
    layout_->setSpacing(6);
    // A QLabel guesses the format by default and would render a name containing markup; as plain
    // text it appears as typed.
    for (QLabel *label : { name_, day_ })
        label->setTextFormat(Qt::PlainText);
    layout_->addWidget(name_);
    layout_->addWidget(day_);
    connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { refresh(); });
    refresh();
}

// Makes the avatar afresh at each call but keeps the labels and the layout. It can be called any
// number of times, in either direction between signed in and signed out, so each branch has to set
// again whatever the other one changed.
void LeftSideHeader::refresh()
{
    // Both tests are needed: the user is dereferenced below on the strength of this flag.
    const bool signedIn = session_.signedIn() && session_.user();
    const bool desktop = style_ == side_menu::MenuStyle::Desktop;
    // Deleting the widget also takes it out of the layout, so repeated calls don't pile up avatars
    // above the name. Clearing the pointer matters for the early return, after which the next call
    // deletes it again.
    delete avatar_;
    avatar_ = nullptr;
    if (desktop && !signedIn) {
        // An empty area without action.
        layout_->setContentsMargins(0, 0, 0, 0);
        name_->hide();
        day_->hide();
        setFixedHeight(120);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
        return;
    }
    // Lifts the fixed height of 120 that the empty area set as both minimum and maximum; otherwise
    // the header would stay at that height after a sign-in.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    layout_->setContentsMargins(24, desktop ? 64 : 48, 24, 24);
    avatar_ = buildMenuAvatar(session_, desktop ? 24 : 32, this);
    layout_->insertWidget(0, avatar_, 0, Qt::AlignLeft);
    name_->show();
    day_->show();
    if (signedIn) {
        std::optional<User> user = session_.user();
        name_->setText(user->name.trimmed());
        day_->setText(side_menu::registerDayLine(user->dayCount()));
    } else {
        // Reached by the drawer alone, since the desktop style without a user has returned above.
        name_->setText(S::current().account_login_not());
        day_->setText(QString());
    }
    const ThemeData &theme = AppTheme::current();
    TextStyle name = theme.titleMedium;
    name.weight = QFont::Bold;
    styleText(name_, name);
    styleText(day_, theme.bodySmall);
    // 112 is the desktop menu's 160 less the margins of 24 on both sides.
    const int width = desktop ? 112 : 232;
    // Comes after styleText(), so that the label's metrics are those of the styled name. The full
    // name was set again above, so an already shortened text is never shortened a second time.
    name_->setText(name_->fontMetrics().elidedText(name_->text(), Qt::ElideRight, width));
}

// The name as shown, possibly shortened. A hidden label may still hold the name of the user who
// signed out, hence the empty answer. isHidden() tells only of an explicit hide(), so this also
// works before the window is shown.
QString LeftSideHeader::nameText() const
{
    return name_->isHidden() ? QString() : name_->text();
}

QString LeftSideHeader::dayText() const
{
    return day_->isHidden() ? QString() : day_->text();
}

void LeftSideHeader::click()
{
    const bool signedIn = session_.signedIn();
    if (!signedIn) {
        if (style_ == side_menu::MenuStyle::Drawer)
            openPage(LoginPageArgs {});
        return;
    }
    openPage(AccountInfoPageArgs {});
}

void LeftSideHeader::keyPressEvent(QKeyEvent *event)
{
    if (!isPressKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    click();
}

void LeftSideHeader::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!hasKeyboardFocus(this))
        return;
    QPainter p(this);
    paintFocusOutline(p, QRectF(rect()).adjusted(8, 8, -8, -8), 8);
}

void LeftSideHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

// The label holds a finished string such as the "not logged in" text, so a new language needs it
// set again; a repaint alone would keep the old words.
void LeftSideHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

// The state's callback and the header both keep a reference to `session`, which must therefore
// outlive the menu. The header is made without a parent and gets one when the column, the layout
// of `body`, takes it in.
LeftSideMenu::LeftSideMenu(side_menu::MenuStyle style, bool withSearch, HomeTimeProvider *homeTime,
    UserSession &session, QWidget *parent)
    : BasePage(parent)
    , style_(style)
    , homeTime_(homeTime)
    , state_(new SideMenuState(
          style, withSearch, [&session] { return session.signedIn(); }, this))
    , header_(new LeftSideHeader(style, session, nullptr))
    , items_(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The menu paints its card colour itself; the scroll area lets it show.
    auto *body = new QWidget;
    // The names limit the style sheet below to these two widgets; a bare QWidget rule would reach
    // the header and the entries as well.
    body->setObjectName(QStringLiteral("sideMenuBody"));
    scroll->viewport()->setObjectName(QStringLiteral("sideMenuViewport"));
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QWidget#sideMenuViewport, QWidget#sideMenuBody "
                       "{ background: transparent; }"));
    body->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    column->addWidget(header_);
    // With the 2 px each entry leaves free above and below its box, a spacing of 4 puts 8 px
    // between two desktop boxes.
    items_->setSpacing(style == side_menu::MenuStyle::Desktop ? 4 : 0);
    column->addLayout(items_);
    // Takes the height left over, so that the entries stay together under the header in a tall
    // window.
    column->addStretch(1);
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    rebuildItems(state_->keys.get());
}

// Read from the layout, not from the child widgets: entries taken out by rebuildItems() and still
// waiting for their deletion are not listed.
QList<LeftSideItemWidget *> LeftSideMenu::items() const
{
    QList<LeftSideItemWidget *> out;
    for (int i = 0; i < items_->count(); ++i) {
        if (auto *item = qobject_cast<LeftSideItemWidget *>(items_->itemAt(i)->widget()))
            out << item;
    }
    return out;
}

// Null when the menu shows no entry of that key, as for the search in a menu built without it.
LeftSideItemWidget *LeftSideMenu::item(const QString &key) const
{
    for (LeftSideItemWidget *item : items()) {
        if (item->key() == key)
            return item;
    }
    return nullptr;
}

void LeftSideMenu::onTabIndex(const QString &key)
{
    if (style_ == side_menu::MenuStyle::Desktop) {
        // Another entry replaces the page on the right: an editor there with unsaved work asks
        // first.
        Navigator *nav = Navigator::of(this);
        QWidget *home = nav ? nav->routeContentOf(this) : nullptr;
        // The question is put only when the tap would change the key and the home holds unsaved
        // work; otherwise the state gets the key at once.
        if (key == leftSideIndexProvider().get() || !hasUnsavedWork(home)) {
            state_->onTabIndex(key);
            return;
        }
        // The answer may come after this method has returned, so the key is captured by value.
        // Until it is yes the state hears nothing of the tap, and a refusal leaves page and
        // highlight as they are.
        whenDone(confirmLeaving(home), this, [this, key](bool leave) {
            if (leave)
                state_->onTabIndex(key);
        });
        return;
    }
    // The drawer opens the page on top of the home (it does not close itself first).
    const std::optional<DateFilter> period
        = homeTime_ ? std::optional(homeTime_->get()) : std::nullopt;
    const side_menu::MenuPage page = side_menu::menuPage(key, style_, period);
    // A key for which menuPage() gives no page name opens nothing.
    if (!page.name.isEmpty())
        PageRegistry::instance().open(page.name, page.args);
}

// The constructor has already built the entries once. A watch that reports the same keys again
// does no harm, since rebuildItems() returns early on an equal list.
void LeftSideMenu::onStart()
{
    state_->start();
    state_->keys.watch(this, [this](const QStringList &keys) { rebuildItems(keys); });
    state_->headerVersion.watch(this, [this](int) { header_->refresh(); });
    // The drawer has no entry to highlight and so doesn't follow the key.
    if (style_ == side_menu::MenuStyle::Desktop)
        leftSideIndexProvider().watch(this, [this](const QString &) { markSelected(); });
}

void LeftSideMenu::onDispose()
{
    state_->dispose();
}

void LeftSideMenu::retranslate()
{
    header_->refresh();
    for (LeftSideItemWidget *item : items())
        item->update();
}

void LeftSideMenu::applyTheme()
{
    header_->refresh();
    update();
}

void LeftSideMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::current().cardColor);
}

// Replaces all entries when the list differs in any key or in its order, even if just one was
// added. The order of steps matters: note who holds the keys, remove the old entries, add and show
// the new ones, mark the selection, then give the keys back.
void LeftSideMenu::rebuildItems(const QStringList &keys)
{
    QStringList shown;
    for (LeftSideItemWidget *item : items())
        shown << item->key();
    // An equal list keeps the present entries, and with them their hover state and keyboard focus.
    if (shown == keys)
        return;
    // The entry that held the keys (the entries change with a sign-in, a switch of the settings)
    // gives them to the new one of the same page, or to the nearest one when its page left.
    const auto byKey = [this] {
        QHash<QString, QWidget *> rows;
        for (LeftSideItemWidget *item : items())
            rows.insert(item->key(), item);
        return rows;
    };
    // Must be made before the old entries are hidden: Qt moves the focus away from a widget that
    // is being hidden, and the entry that held it could no longer be told.
    const KeysOnRebuiltRow<QString> held(this, byKey());
    while (QLayoutItem *old = items_->takeAt(0)) {
        // Out of the menu at once, deleted once the event that changed it (a key on an entry) has
        // ended.
        if (QWidget *w = old->widget()) {
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete the
        // widget it held, which goes separately above.
        delete old;
    }
    for (const QString &key : keys) {
        auto *item
            = new LeftSideItemWidget(key, style_, [this](const QString &k) { onTabIndex(k); });
        items_->addWidget(item);
        if (isVisible())
            item->show(); // now, not on the layout's next turn: an entry may take the keys
    }
    // New entries start unselected, and the provider's key need not have changed, so no watch
    // would mark them.
    markSelected();
    // byKey() runs a second time here because the first map names the entries just removed.
    held.restore(byKey());
}

// Compares each entry with the provider's key. When the menu has no entry of that key, none is
// highlighted.
void LeftSideMenu::markSelected()
{
    const bool desktop = style_ == side_menu::MenuStyle::Desktop;
    for (LeftSideItemWidget *item : items())
        item->setSelected(desktop && item->key() == leftSideIndexProvider().get());
}

// No home time is passed: only the drawer's branch of onTabIndex() reads it.
PcLeftSide::PcLeftSide(bool withSearch, UserSession &session, QWidget *parent)
    : LeftSideMenu(side_menu::MenuStyle::Desktop, withSearch, nullptr, session, parent)
{ }

MobileLeftSide::MobileLeftSide(HomeTimeProvider *homeTime, UserSession &session, QWidget *parent)
    : LeftSideMenu(side_menu::MenuStyle::Drawer, false, homeTime, session, parent)
{ }

void MobileLeftSide::showEvent(QShowEvent *event)
{
    LeftSideMenu::showEvent(event);
    // Each opening of the drawer shows this widget again; the test keeps the later ones from
    // starting the page, and setting its watches, once more.
    if (!isStarted())
        start();
}
