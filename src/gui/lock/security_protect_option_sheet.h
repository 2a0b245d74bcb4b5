#pragma once

#include "base/settings/security_protect_options.h"
#include "gui/navigation/base_page.h"

#include <functional>

class NXSwitchWidget;
class QLabel;
class QVBoxLayout;
class LocalAuthCodeSetWidget;

// The app-lock options: the title with the re-verification hint, biometric rows where the
// platform has a biometric check (never on this build), the "Numeric" row with its switch and
// "Not Set". The settings page's security row opens it and redraws its mode icons from the
// change callback:
//
//     securityRow.onTap = [this] {
//         SecurityProtectOptionSheet::show(this, [this] { securityIcons->setMode(
//             LocalAuthKit::securityType()); });
//     };
//
// Turning the code on opens the two-step entry over the sheet (Cancel keeps everything as it
// was); the sheet stays open after every change except "Not Set", which closes it. The code is
// handed to the lock kit and never logged, shown or copied.
class SecurityProtectOptionSheet : public BasePage
{
    Q_OBJECT
public:
    explicit SecurityProtectOptionSheet(
        std::function<void()> onChanged = nullptr, QWidget *parent = nullptr);

    // Opens the sheet from `context` (a dialog on the desktop layout, else a bottom sheet).
    static void show(QWidget *context, std::function<void()> onChanged = nullptr);

    const SecurityProtectOptions &options() const { return options_; }
    // The rows' views, for tests and screenshots.
    NXSwitchWidget *codeSwitch() const { return codeSwitch_; }
    QWidget *codeRow() const { return codeRow_; }
    QWidget *notSetRow() const { return notSetRow_; }
    // The open code entry, null when none is open.
    LocalAuthCodeSetWidget *codeEntry() const { return codeEntry_; }

    void tapCode();
    void tapNotSet();

protected:
    void retranslate() override;
    void applyTheme() override;
    void onStart() override;

private:
    void rebuild();
    void askForCode();

    SecurityProtectOptions options_;
    QLabel *title_;
    QLabel *hint_;
    QVBoxLayout *rows_;
    QWidget *codeRow_ = nullptr;
    QWidget *notSetRow_ = nullptr;
    NXSwitchWidget *codeSwitch_ = nullptr;
    LocalAuthCodeSetWidget *codeEntry_ = nullptr;
};

// The security row's trailing mode icons at 16 in the hint colour: fingerprint for biometrics,
// the password glyph for the code, both (8 apart) for mode 3, none for -1.
class SecurityModeIcons : public QWidget
{
    Q_OBJECT
public:
    explicit SecurityModeIcons(int mode, QWidget *parent = nullptr);
    void setMode(int mode);
    int mode() const { return mode_; }
    // The glyphs shown for `mode`, in order.
    static QStringList glyphsFor(int mode);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int mode_;
};
