#pragma once

#include "base/book/user_session.h"
#include "base/native_channel/method_call.h"
#include "gui/navigation/base_page.h"
#include "gui/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

class LocalAuthPage;
class LockGate;
class QLabel;

// The home holder: the first route of the navigator. It creates the home window once (the page
// registered as "HomePage") and keeps it for the whole run, so that a change of theme or language
// never re-creates it. A change of user (a sign-in, a sign-out, another user: "account.change"
// naming another user than before) closes every route above it: they were opened for the user
// before. Another "account.change" of the same user closes nothing.
//
// It also keeps the app lock's gate (see LockGate): the application view puts the lock page over
// everything while the gate is locked. It answers the native call-back channel: window shortcuts
// open the bill editor or the statistics, the result of a WeChat sign-in goes to the sign-in page
// as "wechat_auth_callback"; what arrives while locked waits for the unlock. Quick open (the
// user's "isQuickOpen") opens the bill editor after start without a lock and after every unlock.
class MainAppWidget : public BasePage
{
    Q_OBJECT
public:
    // The start of the identifiers of the window shortcuts (base/native_channel/
    // desktop_shortcuts.h): the application identifier.
    static QString shortcutPrefix();

    explicit MainAppWidget(QWidget *parent = nullptr);
    ~MainAppWidget() override;

    QWidget *homePage() const { return homePage_; }
    LockGate *gate() const { return gate_; }

    // The holder is rebuilt (theme, language): the lock comes back when it is due.
    void rebuild();
    // The handler of the native call-back channel.
    MethodResult onMethodCall(const MethodCall &call);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initNativeMethodChannel();
    void openBillEditor(int initType);
    void onClickShortcut(const QString &identifier);

    QPointer<QWidget> homePage_;
    LockGate *gate_;
    SeenUser seenUser_;
};

// The application view: it follows the theme choice (themeProvider and the platform's light or
// dark mode) and the display language (languageProvider), and holds the window's navigator
// whose first route is the home holder. A change of theme or language refreshes the views in
// place: every page re-applies its theme and texts; nothing is re-created.
class MainApp : public QWidget
{
    Q_OBJECT
public:
    explicit MainApp(QWidget *parent = nullptr);
    ~MainApp() override;

    Navigator *navigator() const { return navigator_; }
    MainAppWidget *homeHolder() const { return holder_; }
    // The lock page while the app lock is up, else null. It lies over everything of the
    // navigator, in a navigator of its own (for its forgotten-code sheet).
    LocalAuthPage *lockPage() const;
    Navigator *lockNavigator() const { return lockNavigator_; }
    // Whether a sheet or a dialog is open, in the window's navigator or the lock's.
    bool hasOpenDialog() const;

    // Applies the theme of the current theme id and platform mode (when it differs from the one
    // in use).
    void applyTheme();

Q_SIGNALS:
    // A route of either navigator opened or closed: `hasOpenDialog` may have changed.
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyLanguage();
    void crossFade();
    void showLock(bool locked);

    Navigator *navigator_;
    MainAppWidget *holder_;
    QPointer<Navigator> lockNavigator_;
    QPointer<LocalAuthPage> lockPage_;
    bool themeApplied_ = false;
};
