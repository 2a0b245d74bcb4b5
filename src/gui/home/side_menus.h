#pragma once

#include "base/book/user_session.h"
#include "base/home/side_menu_rules.h"
#include "gui/navigation/base_page.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class HomeTimeProvider;

// One entry of a menu (`LeftSideItemWidget`): its icon and title. The desktop style is a box
// with corners of radius 8, 16 from the menu's sides, its icon 14 wide and 8 before the title;
// the selected entry takes the secondary colour (its box at 10 %), the others the hint colour
// for the icon and the card colour for the box. The drawer style is a list row with an icon 18
// wide in the hint colour. A tap calls `onTap` with the key. Takes the keys by Tab or a click, its
// outline drawn only when the keyboard brought them; Return, Enter or Space tap it.
class LeftSideItemWidget : public QWidget
{
    Q_OBJECT
public:
    LeftSideItemWidget(QString key, side_menu::MenuStyle style,
        std::function<void(const QString &)> onTap, QWidget *parent = nullptr);

    const QString &key() const { return key_; }
    QString title() const;
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void click();

    // The glyph of a key's icon.
    static QString glyphOf(const QString &key);

    QSize sizeHint() const override;

    // Whether it holds the keys and draws their outline: the keyboard brought them
    // (`hasKeyboardFocus`).
    bool showsKeyboardFocus() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString key_;
    side_menu::MenuStyle style_;
    std::function<void(const QString &)> onTap_;
    bool selected_ = false;
    bool hovered_ = false;
};

// The header of a menu: in the desktop style (`LeftSideHeaderPC`) an empty area 120 high while
// nobody is signed in, else the avatar (a circle of radius 24), the name and the day line, a tap
// opening the account page; in the drawer (`LeftSideHeaderMobile`) the avatar (radius 32, empty
// grey while signed out), the name or "Not Logged In" and the day line, a tap opening the login
// page while signed out, else the account page. The user is `session`'s. While it opens a page it
// takes the keys by Tab or a click (its outline only for the keyboard's) and Return, Enter or Space
// open it as a tap does.
class LeftSideHeader : public QWidget
{
    Q_OBJECT
public:
    LeftSideHeader(side_menu::MenuStyle style, UserSession &session, QWidget *parent = nullptr);

    // Draws the header again for the signed-in user (or nobody).
    void refresh();
    QString nameText() const;
    QString dayText() const;
    void click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    side_menu::MenuStyle style_;
    UserSession &session_;
    QVBoxLayout *layout_;
    QWidget *avatar_ = nullptr;
    QLabel *name_;
    QLabel *day_;
};

// A menu: the header and the entries of its style, on the card colour, rebuilt from its
// SideMenuState. The desktop style (`PcLeftSide`) selects by `leftSideIndexProvider` and sets
// it on a tap; the drawer (`MobileLeftSide`) opens the entry's page on top of the home.
class LeftSideMenu : public BasePage
{
    Q_OBJECT
public:
    // `homeTime`: the drawer's budget page starts at the home period (may be null). The header
    // shows `session`'s user.
    LeftSideMenu(side_menu::MenuStyle style, bool withSearch, HomeTimeProvider *homeTime,
        UserSession &session, QWidget *parent = nullptr);

    SideMenuState &state() { return *state_; }
    LeftSideHeader *header() const { return header_; }
    // The entries shown now, top to bottom.
    QList<LeftSideItemWidget *> items() const;
    LeftSideItemWidget *item(const QString &key) const;
    // What a tap on an entry does.
    void onTabIndex(const QString &key);

protected:
    EventMap initEventBus() override { return {}; }
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildItems(const QStringList &keys);
    void markSelected();

    side_menu::MenuStyle style_;
    HomeTimeProvider *homeTime_;
    SideMenuState *state_;
    LeftSideHeader *header_;
    QVBoxLayout *items_;
};

// The desktop and tablet side menu; `withSearch` on the tablet width (`setWithSearch` follows a
// resize). Its holder starts it.
class PcLeftSide : public LeftSideMenu
{
    Q_OBJECT
public:
    PcLeftSide(bool withSearch, UserSession &session, QWidget *parent = nullptr);
    void setWithSearch(bool withSearch) { state().setWithSearch(withSearch); }
};

// The phone drawer's content; it starts itself when first shown (a drawer holds it).
class MobileLeftSide : public LeftSideMenu
{
    Q_OBJECT
public:
    MobileLeftSide(HomeTimeProvider *homeTime, UserSession &session, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
