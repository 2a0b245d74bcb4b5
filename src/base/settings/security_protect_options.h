#pragma once

#include <QString>

#include <functional>

// The app-lock modes as the options sheet changes them (`LocalAuthKit`: -1 none, 1 biometrics,
// 2 code, 3 code and biometrics). Pure rules, one per action of the sheet; an action that does
// not apply to `mode` (turning on what is on) gives `mode` back.
namespace lock_options {

bool codeOn(int mode); // 2 or 3
bool bioOn(int mode); // 1 or 3
// The code switch turned on, after the code was entered twice: -1 -> 2, 1 -> 3.
int codeTurnedOn(int mode);
// The code switch turned off: 2 -> -1, 3 -> 1.
int codeTurnedOff(int mode);
// Biometrics turned on, after a verified check: -1 -> 1, 2 -> 3.
int bioTurnedOn(int mode);
// Biometrics turned off: 1 -> -1, 3 -> 2.
int bioTurnedOff(int mode);

} // namespace lock_options

// What the app-lock options sheet does, without its view. The sheet makes one over its change
// callback (the settings page passes one that redraws its security row), calls `start` when it
// opens and asks `mode()` for its switches:
//
//     SecurityProtectOptions options([page] { page->refreshSecurityRow(); });
//     options.start();
//     codeRow.onTap = [&] {
//         if (options.toggleCode() == SecurityProtectOptions::CodeStep::AskForCode)
//             openCodePopup([&](const QString &code) { options.setCode(code, code); });
//     };
//     notSetRow.onTap = [&] { options.clearAuth(); closeSheet(); };
//
// Every saved change runs the callback. The code is handed to `LocalAuthKit::saveSecurityType`,
// which keeps only its salted digest; this class never writes it anywhere else.
class SecurityProtectOptions
{
public:
    explicit SecurityProtectOptions(std::function<void()> onChanged);

    // Re-reads the mode of the signed-in user.
    void start();
    int mode() const;
    // Whether the sheet offers biometric rows (never on this build).
    static bool showsBioRows();

    enum class CodeStep {
        Saved, // the code was on and is now off: saved, no toast
        AskForCode, // the code is off: the sheet asks for it twice, then calls `setCode`
    };
    CodeStep toggleCode();
    // The two entries of the new code. Different entries, or not four digits, save nothing
    // (false). Equal ones save the code with mode 2 (3 when biometrics were on), show "Security
    // Verification Enabled" and run the callback; when the code cannot be saved (its digest
    // could not be made) nothing changes, the lock's toast says so and the answer is false.
    bool setCode(const QString &first, const QString &second);

    // Biometrics on (after a verified check) or off. On this build the check always answers
    // "not supported": turning them on changes nothing (false).
    bool toggleBio();

    // "Not Set": with a mode, -1 is saved (the code removed), "Security Verification Disabled"
    // shows and the callback runs (true); with none, nothing changes (false). The sheet closes
    // either way.
    bool clearAuth();

private:
    // Saves `mode`. Biometrics alone (1) where there are none cannot be kept, so the code switch
    // turned off from 3 saves -1: the switch goes off as the user asked instead of staying on.
    // False when nothing could be saved.
    bool save(int mode, const QString &code = QString());

    std::function<void()> onChanged_;
};
