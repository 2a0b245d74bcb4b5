#pragma once

#include "base/book/user_session.h"
#include "gui/home/token_refresh_compat_widget.h"
#include "gui/navigation/base_page.h"

#include <QPointer>

#include <functional>

class HomeStartupTasks;
class HomeTimeProvider;

// The root view of the main window ("HomePage"), made once for the run by the home holder. It
// chooses what the window shows: the token-refresh screen for a signed-in user whose token was
// lost (LoginTokenRefresher::needRefresh), else its content, made by the factory it is given
// (the layouts of the window's width once they exist); the choice is made afresh at start and
// whenever the signed-in state changes. One second after it starts it runs the start-up work
// (HomeStartupTasks): the what's-new sheet, the client-configuration refresh and the remote
// configuration's notice or upgrade offer, shown over this page while it lives. It holds the
// home period for the run and keeps the weekly card's parameters in step with it.
//
// A content that is a BasePage is started and disposed with this page.
class HomePage : public BasePage
{
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget *()>;
    // A content that needs the page (the layouts read its home period).
    using LayoutFactory = std::function<QWidget *(HomePage &home)>;

    // `session`: whom the token-refresh screen signs out.
    explicit HomePage(ContentFactory content, UserSession &session, QWidget *parent = nullptr);
    explicit HomePage(LayoutFactory content, UserSession &session, QWidget *parent = nullptr);

    // The screen shown now: exactly one of them is non-null and visible.
    TokenRefreshCompatWidget *tokenRefreshWidget() const { return tokenRefresh_; }
    QWidget *content() const { return content_; }
    HomeStartupTasks *startupTasks() const { return startup_; }
    // The home period of the run (`homeTimeProvider`); the weekly card's parameters follow it.
    HomeTimeProvider &homeTime() const { return *homeTime_; }
    UserSession &session() const { return session_; }

    // Shows the token-refresh screen or the content, as the signed-in user requires.
    void chooseScreen();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;

private:
    UserSession &session_;
    LayoutFactory makeContent_;
    QPointer<QWidget> content_;
    QPointer<TokenRefreshCompatWidget> tokenRefresh_;
    HomeStartupTasks *startup_;
    HomeTimeProvider *homeTime_;
};
