#pragma once

#include "base/book/user_session.h"
#include "base/settings/settings_rows.h"
#include "base/utils/state_holder.h"
#include "gui/navigation/base_page.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class NXAppBar;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettingsSwitches;
class UserSession;

// What the settings page opens that lives in other subsystems; the shell fills it in
// (gui/shell/settings_pages.cpp), tests give their own.
struct SettingsPageHooks
{
    // A new page for a right-pane key ("import", "export", "clear_book", "lab",
    // "cross_platform", "category", "currency", "tag"): the page registered for it, or a
    // placeholder while it is not built. Never null.
    std::function<QWidget *(const QString &key)> makePane;
};

// The pane key shown in the desktop settings view's right pane; none: no right pane. The
// settings page owns it, so each new visit starts without a pane.
using SettingPageIndex = StateHolder<std::optional<QString>>;

// The settings list: its app bar ("Settings") over the rows in rounded groups (which rows show
// and where each one sits in its group come from `settingsRows`), with the device line below.
// Until 250 ms after the start, when it reads the switches, it shows the bar alone. The rows
// that open data pages push them, or with `isPC` set the page's pane key so the desktop view
// shows them to the right. Signing in or out, and the user's switches arriving with the client
// configuration ("account.refresh"), read the switches again and redraw the rows at once; the
// multi-currency holder the list watches is always the signed-in user's (another user signed in:
// it lets go of the one before and watches his).
class SettingsPageContent : public BasePage
{
    Q_OBJECT
public:
    SettingsPageContent(bool isPC, SettingPageIndex &paneKey, SettingsPageHooks hooks,
        UserSession &session, QWidget *parent = nullptr);
    ~SettingsPageContent() override;

    bool isPC() const { return isPC_; }
    bool isLoaded() const { return loaded_; }
    // The version text once read ("4.1.9-1326").
    const std::optional<QString> &version() const { return version_; }
    SettingsSwitches &switches() const { return *switches_; }
    // The rows now drawn, in order.
    const QList<SettingsRowItem> &rows() const { return rows_; }
    // The view of a drawn row (the base-currency view for `BaseCurrency`), or null.
    QWidget *rowView(SettingsRow row) const { return views_.value(row); }
    QLabel *deviceLine() const { return device_; }
    NXAppBar *appBar() const { return bar_; }
    QScrollArea *list() const { return scroll_; }

    // What the rows do, by their keys.
    void openByKey(const QString &key);
    // The page a phone's list pushes for a right-pane key (a new one each time); null when the
    // key has none.
    QWidget *phonePage(const QString &key);
    void tapRow(SettingsRow row);
    // The choice dialogs of theme, language and amount colours.
    void showThemeOption();
    void showLanguageOption();
    void showMoneyColorOption();
    // The device line's text without "DeviceInfo ": "logic=1200x700 pixel=1500x875".
    QString deviceInfo() const;
    // Copies `deviceInfo()` with its toast.
    void copyDeviceInfo();
    // Draws the rows again now (otherwise after the current event).
    void rebuild();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The device line follows the window's size.
    void resizeEvent(QResizeEvent *event) override;

private:
    void load();
    // Reads the switches again for whoever is signed in now and redraws.
    void reloadSwitches();
    // Watches the multi-currency holder of the user signed in now, and no other.
    void watchMultiCurrency();
    void loadVersion();
    void scheduleRebuild();
    SettingsRowsInput rowsInput() const;
    QWidget *buildRow(const SettingsRowItem &item);
    QWidget *switchRow(const SettingsRowItem &item, const QString &title, const QString &hint);
    QString titleOf(SettingsRow row) const;

    bool isPC_;
    SettingPageIndex &paneKey_;
    SettingsPageHooks hooks_;
    UserSession &session_;
    SettingsSwitches *switches_;
    NXAppBar *bar_;
    QScrollArea *scroll_;
    QWidget *body_;
    QVBoxLayout *rowsLayout_;
    QLabel *device_;
    QLabel *debug_;
    QList<SettingsRowItem> rows_;
    QHash<SettingsRow, QWidget *> views_;
    QList<QWidget *> built_;
    std::optional<QString> version_;
    // The context of the watch of `multiCurrencyProvider` and the user it watches.
    QObject *currencyWatch_ = nullptr;
    QString currencyUser_;
    bool loaded_ = false;
    bool rebuildPending_ = false;
};

// The desktop two-pane view: the settings list (`isPC`) on the left, taking two fifths of the
// width while the page's pane key names a page, and that page on the right; with no key the list
// fills the width. A new key replaces the right page. A pane is built for the user signed in when
// it opened: a change of user (`accountChanged` naming another user than before: a sign-in, a
// sign-out) builds it again for whoever is signed in now, or closes it when nobody is signed in and
// its row is for a signed-in user
// (`settingsPaneNeedsSignIn`: import, categories, clearing a book, currencies, tags), so no pane
// shows or acts on the data of the user before.
class SettingsPagePCDelegate : public QWidget
{
    Q_OBJECT
public:
    SettingsPagePCDelegate(SettingPageIndex &paneKey, SettingsPageHooks hooks, UserSession &session,
        QWidget *parent = nullptr);
    ~SettingsPagePCDelegate() override;

    SettingsPageContent *content() const { return content_; }
    QWidget *rightPane() const { return right_; }
    const QString &rightKey() const { return rightKey_; }

    void start();
    void dispose();
    // Rebuilds or closes the right pane for the user signed in now when he is another than
    // before; for the same user it stays as it is.
    void accountChanged();
    // Gives up the right pane's page, alive and started, for its caller to place (null when
    // none); the pane key stays.
    QWidget *takePane();
    // Shows `page` (started or not) as the right pane of `key`, in place of a new one.
    void showPane(const QString &key, QWidget *page);

private:
    void showKey(const std::optional<QString> &key);
    void releaseRight();

    SettingsPageHooks hooks_;
    SettingPageIndex &paneKey_;
    UserSession &session_;
    SeenUser seenUser_;
    SettingsPageContent *content_;
    QPointer<QWidget> right_;
    QString rightKey_;
    // The page `showPane` places while the key it sets shows it.
    QPointer<QWidget> placing_;
    bool started_ = false;
};

// The settings page ("SettingsPage", also the link "open_setting"): on phones and tablets the
// list (`SettingsPageContent`), on the desktop layout the two-pane view. It owns
// `settingPageIndexProvider`, the right pane's key, which starts empty on every visit.
class SettingsPage : public BasePage
{
    Q_OBJECT
public:
    SettingsPage(SettingsPageHooks hooks, UserSession &session, QWidget *parent = nullptr);

    SettingPageIndex &settingPageIndexProvider() { return paneKey_; }
    SettingsPageContent *phoneContent() const { return phone_; }
    SettingsPagePCDelegate *desktop() const { return desktop_; }
    // The list now shown (the phone one or the desktop one).
    SettingsPageContent *currentContent() const;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;

private:
    SettingPageIndex paneKey_;
    SettingsPageContent *phone_;
    SettingsPagePCDelegate *desktop_;
    QWidget *responsive_;
};
