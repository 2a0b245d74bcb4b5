#pragma once

#include "gui/navigation/base_page.h"

#include <functional>

class NXAppBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// The entry card at the top of the settings list: the cross-platform picture (light or dark),
// the title "Cross-Platform" with its hint and an arrow; when the picture cannot be fetched
// (offline) the card leaves its box out and the texts take the room. A tap runs `onTap` (the
// settings list opens the page, in the right pane on the desktop).
class CrossPlatformWidget : public QWidget
{
    Q_OBJECT
public:
    CrossPlatformWidget(bool isPC, std::function<void()> onTap, QWidget *parent = nullptr);

    bool isPC() const { return isPC_; }
    QLabel *titleLabel() const { return title_; }
    // The picture from the network on the left; hidden when it cannot be loaded.
    QWidget *picture() const { return picture_; }
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    bool isPC_;
    std::function<void()> onTap_;
    QLabel *title_;
    QLabel *hint_;
    QWidget *picture_ = nullptr;
};

// Where the application runs: the header of introduction cards (one row of equal cards on
// wide windows, a sideways-scrolling strip on phones), for a signed-in user the "Device
// Management" row (the login records), then "Supported Platforms" with one row per platform.
// A platform row opens its web address in the browser with the client query, or shows its
// instruction as a toast for three seconds.
class CrossPlatformPage : public BasePage
{
    Q_OBJECT
public:
    explicit CrossPlatformPage(UserSession &session, QWidget *parent = nullptr);

    // The device-management row while signed in, else null.
    QWidget *deviceRow() const { return deviceRow_; }
    // The platform rows in order.
    const QList<QWidget *> &platformRows() const { return platformRows_; }
    void tapPlatform(qsizetype index);

protected:
    EventMap initEventBus() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void build();

    UserSession &session_;
    NXAppBar *bar_;
    QScrollArea *scroll_;
    QWidget *body_ = nullptr;
    QWidget *deviceRow_ = nullptr;
    QList<QWidget *> platformRows_;
};
