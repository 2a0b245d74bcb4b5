/*
 * Applies the actions of the options sheet to the app lock. The pure `lock_options` rules work out
 * the next mode from the current one; the class methods read the current mode from `LocalAuthKit`,
 * check the entered code or the biometric result, and pass the new mode to `save`, the one place
 * that stores it and runs the change callback. The class keeps no copy of the mode, so there is
 * none to fall out of step.
 */
#include "base/settings/security_protect_options.h"

#include "base/intl/s.h"
#include "base/lock/local_auth_kit.h"
#include "base/utils/toast.h"

#include <utility>

namespace lock_options {

bool codeOn(int mode)
{
    return mode == 2 || mode == 3;
}

bool bioOn(int mode)
{
    return mode == 1 || mode == 3;
}

int codeTurnedOn(int mode)
{
    if (codeOn(mode))
        return mode;
    // Biometrics that are already on are kept, so 1 becomes 3; otherwise the code stands alone as
    // 2.
    return mode == 1 ? 3 : 2;
}

int codeTurnedOff(int mode)
{
    if (!codeOn(mode))
        return mode;
    return mode == 3 ? 1 : LocalAuthKit::kSecurityProtectNone;
}

int bioTurnedOn(int mode)
{
    if (bioOn(mode))
        return mode;
    return mode == 2 ? 3 : 1;
}

int bioTurnedOff(int mode)
{
    if (!bioOn(mode))
        return mode;
    return mode == 3 ? 2 : LocalAuthKit::kSecurityProtectNone;
}

} // namespace lock_options

namespace {

bool isFourDigits(const QString &code)
{
    if (code.size() != 4)
        return false;
    // Compared by range because `QChar::isDigit` would also accept the decimal digits of other
    // scripts.
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

SecurityProtectOptions::SecurityProtectOptions(std::function<void()> onChanged)
    : onChanged_(std::move(onChanged))
{ }

void SecurityProtectOptions::start()
{
    LocalAuthKit::init();
}

int SecurityProtectOptions::mode() const
{
    return LocalAuthKit::securityType();
}

bool SecurityProtectOptions::showsBioRows()
{
    return LocalAuthKit::isSecurityBioSupported();
}

bool SecurityProtectOptions::save(int next, const QString &code)
{
    if (next == 1 && !LocalAuthKit::isSecurityBioSupported())
        next = LocalAuthKit::kSecurityProtectNone;
    // An empty code is passed as no value at all, which keeps a plain mode change distinct from
    // one that brings a new code.
    if (!LocalAuthKit::saveSecurityType(
            next, code.isEmpty() ? std::nullopt : std::optional<QString>(code)))
        return false; // nothing saved; the lock has said so
    if (onChanged_)
        onChanged_();
    return true;
}

SecurityProtectOptions::CodeStep SecurityProtectOptions::toggleCode()
{
    const int current = mode();
    if (!lock_options::codeOn(current))
        return CodeStep::AskForCode;
    save(lock_options::codeTurnedOff(current));
    return CodeStep::Saved;
}

bool SecurityProtectOptions::setCode(const QString &first, const QString &second)
{
    if (first != second || !isFourDigits(first))
        return false;
    const int current = mode();
    // With a code already on, `codeTurnedOn` gives the same mode back, and the new code is still
    // handed to the lock.
    if (!save(lock_options::codeTurnedOn(current), first))
        return false;
    toast(S::current().security_protect_opened());
    return true;
}

bool SecurityProtectOptions::toggleBio()
{
    const int current = mode();
    if (lock_options::bioOn(current)) {
        save(lock_options::bioTurnedOff(current));
        return true;
    }
    // Only the result 1 counts as verified; any other leaves the mode as it was. Turning
    // biometrics off, above, asks for no check.
    if (LocalAuthKit::showBioAuth(ToastGravity { Qt::AlignCenter, {} }) != 1)
        return false;
    save(lock_options::bioTurnedOn(current));
    toast(S::current().security_protect_opened());
    return true;
}

bool SecurityProtectOptions::clearAuth()
{
    if (mode() == LocalAuthKit::kSecurityProtectNone)
        return false;
    save(LocalAuthKit::kSecurityProtectNone);
    toast(S::current().security_protect_closed());
    return true;
}
