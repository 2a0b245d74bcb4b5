#pragma once

#include "gui/navigation/base_page.h"

#include <QPixmap>
#include <QPointer>

#include <functional>

class AuthPanelBio;
class AuthPanelCode;
class UserSession;

// The lock page: it fills the window over the home window, which shows through blurred, in grey
// and under the theme's card colour at 96 %, as soft shades that never read as controls. Its
// panel follows the lock mode: mode 1 the biometric panel, mode 3 the code panel with the
// biometric key, mode 2 (and any mode this version does not know) the code panel with its help
// key to the forgotten-code sheet. Every result of the panel goes to
// `authCallback` (true: unlocked); a panel may report more than once.
//
// The home holder keeps the same page while the lock stays due, so a rebuild leaves the typed
// digits as they are; the panel is made anew only when the mode asks for another one.
class LocalAuthPage : public BasePage
{
    Q_OBJECT
public:
    enum class Panel { None, Bio, Code, CodeWithBio };

    // `backdrop` is the view that shows through (the home window); none: the plain card colour.
    LocalAuthPage(std::function<void(bool ok)> authCallback, UserSession &session,
        QWidget *backdrop = nullptr, QWidget *parent = nullptr);

    // Chooses the panel for the current lock mode (and keeps the panel it has when that fits).
    void buildContent();

    static Panel panelFor(int securityType);
    Panel panel() const { return panel_; }
    AuthPanelCode *codePanel() const;
    AuthPanelBio *bioPanel() const;
    // Whether the blurred picture of the backdrop view is ready (else the page shows the plain
    // canvas colour under its veil).
    bool hasBackdrop() const { return !backdrop_.isNull(); }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onAuthResult(bool ok);
    void scheduleBackdrop();
    void refreshBackdrop();
    void focusPanel();

    std::function<void(bool)> authCallback_;
    UserSession &session_;
    QPointer<QWidget> backdropSource_;
    QPixmap backdrop_;
    bool backdropPending_ = false;
    bool grabbing_ = false;
    Panel panel_ = Panel::None;
    QPointer<QWidget> content_;
};
