#pragma once

#include "base/utils/toast.h"

#include <QString>

#include <optional>

// A moment of the app lock (the last unlock, or leaving the window), taken on both clocks.
// The lock is due again when either clock says more than the interval has passed: the
// monotonic clock cannot be moved back by the user, and the wall clock keeps running while the
// machine sleeps (when the monotonic one stands still).
struct AuthStamp
{
    qint64 wallMs = -1;
    qint64 monotonicMs = -1;

    static AuthStamp now();
    static AuthStamp never() { return {}; }
    bool isNever() const { return monotonicMs < 0; }
};

// The app lock of the signed-in user (or of the signed-out application): its mode, its code,
// and when it is due.
//
// Modes: -1 none, 1 biometric only, 2 four-digit code only, 3 code with biometrics offered
// first. Per-user settings: "securityProtect" (the mode), "securityPinCode" (the code as a
// salted PBKDF2-SHA256 digest; a bare four-digit value left by earlier versions is accepted
// once and then replaced by its digest) and the legacy flag "isBioAuthOpen".
//
// Wrong codes: after five wrong codes in a row the user waits before the next try, longer after
// each further wrong one (`codeWaitMsAfter`); a right code, a new code and turning the lock off
// end it. The count and the time of the last wrong code are per-user settings
// ("securityCodeFails"; "securityCodeFailedAt" on the monotonic clock, "securityCodeFailedAtWall"
// on the wall clock, "securityCodeFailedBoot" the machine's run), so a restart of the
// application keeps the wait. No clock the user can move without root shortens it: in one run
// of the machine both clocks must have counted the time (a clock moved back, as the monotonic one
// is in another time namespace, is left out); after a restart of the machine the wall clock
// counts, or the time since the start where the wall clock reads before the stamp. A wait once
// seen to be over does not come back.
class LocalAuthKit
{
public:
    static constexpr int kSecurityProtectNone = -1;
    static constexpr qint64 kSecurityAuthInterval = 60000; // ms
    // Wrong codes in a row that are tried without a wait.
    static constexpr int kFreeCodeTries = 5;

    // Loads the mode of the now signed-in user (absent: -1, or 1 when the legacy flag is on).
    // Any stored value that is no known mode (another number, a text, null, a boolean, a list,
    // an object; nothing writes them) locks with the code (mode 2), whose forgotten-code way
    // out remains, so a damaged setting neither opens the lock nor shuts the user out for good.
    // The stored value is left as it is.
    static void init();
    static bool isNotSet() { return securityType() == kSecurityProtectNone; }
    // True when `lastAuth` is never, or more than 60,000 ms ago on either clock.
    static bool needAuth(const AuthStamp &lastAuth);
    // The current mode; -1 until `init`.
    static int securityType();

    // The stored code text (digest), "" when none.
    static QString getSecurityCode();
    // Whether `digits` match the stored code; false when none is stored. Knows no wait: the lock
    // page checks through `checkSecurityCode`.
    static bool matchSecurityCode(const QString &digits);

    enum class CodeCheck {
        Matched, // the wrong codes are forgotten
        Wrong, // counted; a wait may begin (`codeWaitLeftMs`)
        MustWait, // not compared: the wait after the last wrong code has not passed
    };
    // The lock page's check of typed digits under the wait rule.
    static CodeCheck checkSecurityCode(const QString &digits);
    // The wait after `failures` wrong codes in a row: none below five, then 30 s, 1 min, 5 min,
    // 15 min, and 60 min from the ninth on.
    static qint64 codeWaitMsAfter(int failures);
    // How long the signed-in user must still wait before a code is compared, in ms; 0 when he
    // may try (and then the time of the last wrong code is forgotten, so no clock moved later
    // brings the wait back).
    static qint64 codeWaitLeftMs();
    // The wrong codes in a row of the signed-in user.
    static int codeFailures();
    // What the lock page says during a wait of `leftMs`: "Too many wrong attempts, try again in
    // 4:59", the time in minutes and seconds rounded up.
    static QString codeWaitText(qint64 leftMs);

    // Switches the mode: 2 and 3 store the mode and, when given, the digest of `code` (without
    // one the stored code stays); 1 only where a biometric check exists (never on this
    // platform: nothing changes); -1 stores -1 and removes the code and the legacy flag. Any
    // other value changes nothing. A new code and -1 also forget the wrong codes.
    //
    // When the digest of `code` cannot be made (the random source or the key derivation
    // failed), nothing is stored, neither the mode nor the code, the mode in use stays, the toast
    // "The security code could not be saved..." shows, and the answer is false; true otherwise.
    static bool saveSecurityType(int type, const std::optional<QString> &code = std::nullopt);

    // No biometric check on this desktop platform.
    static bool isSecurityBioSupported() { return false; }
    // Runs the biometric check: 1 verified, -1 failed, anything else not verified. Here it
    // shows "not supported on this device" at `toastPosition` (top centre, 75 down by default)
    // and gives 0.
    static int showBioAuth(const std::optional<ToastGravity> &toastPosition = std::nullopt);

    // Back to "not loaded" (-1), for a newly opened settings store.
    static void resetCaches();

    // The digest text of a code (empty when the random source or the key derivation failed),
    // and its check (exposed for tests and the stored form).
    static QString digestCode(const QString &code);
    static bool verifyDigest(const QString &code, const QString &digest);
};
