/*
 * Keeps the rules of asking for a verification code and checking it. A page calls startRequest(),
 * sends the request only when that gives none, and reports the end through requestDone(), which
 * alone clears the requesting flag; accepts() then judges the typed code and next() picks the
 * following step. Request times are kept per trimmed account, so one account does not inherit
 * another's wait.
 */
#include "base/user_info/verify_code_state.h"

#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/user_info/login_form_rules.h"
#include "base/utils/app_config.h"
#include "base/utils/clock.h"
#include "base/utils/functions.h"

#include <algorithm>

VerifyCodeState::VerifyCodeState(int mode)
    : mode_(mode)
{ }

int VerifyCodeState::codeType() const
{
    switch (Mode(mode_)) {
    case Mode::Register:
        return 1;
    case Mode::FindPassword:
        return 2;
    case Mode::BindPhone:
    case Mode::BindEmail:
        return 3;
    }
    return 2;
}

std::optional<QString> VerifyCodeState::startRequest(const QString &accountText)
{
    const QString account = accountText.trimmed();
    if (account.isEmpty())
        return S::current().login_input_account();
    // An empty text still refuses, unlike none, but carries no message: the earlier request is
    // under way.
    if (requesting_)
        return QString();
    const bool email = LoginFormRules::isEmailAccount(account);
    if (Mode(mode_) == Mode::BindEmail && !email)
        return S::current().email_is_wrong();
    if (Mode(mode_) == Mode::BindPhone && email)
        return S::current().phone_is_wrong();
    const qint64 now = Clock::nowMs();
    // After a request at 50000 ms, one at 59999 is refused and one at 60000 may go.
    if (now - lastRequestMs_.value(account, 0) < kRequestGapMs)
        return S::current().login_get_verify_code_too_fast();
    requesting_ = true;
    // The earlier code stops counting as soon as a new one is asked for. A failed request neither
    // brings it back nor clears the recorded time, so the gap has to be waited out all the same.
    checkValue_.reset();
    lastRequestMs_.insert(account, now);
    return std::nullopt;
}

qint64 VerifyCodeState::msToWait(const QString &accountText) const
{
    const auto last = lastRequestMs_.constFind(accountText.trimmed());
    if (last == lastRequestMs_.constEnd())
        return 0;
    const qint64 elapsed = Clock::nowMs() - *last;
    // A clock moved back before the request still waits no more than the whole gap.
    return std::clamp<qint64>(kRequestGapMs - elapsed, 0, kRequestGapMs);
}

int VerifyCodeState::secondsToWait(const QString &accountText) const
{
    // Rounds up: 9001 ms left gives 10, 9000 gives 9, and 1 ms still gives 1.
    return int((msToWait(accountText) + 999) / 1000);
}

qint64 VerifyCodeState::msToNextSecond(const QString &accountText) const
{
    const qint64 left = msToWait(accountText);
    if (left <= 0)
        return 0;
    const qint64 part = left % 1000;
    // With 9300 ms left the shown 10 drops in 300 ms; at exactly 9000 the 9 has a full second to
    // stand.
    return part == 0 ? 1000 : part;
}

QString VerifyCodeState::waitText(int seconds)
{
    // "Resend (9s)", "重新获取（9s）": each language's brackets.
    return withParentheses(
        S::current().login_get_verify_code_again(), QString::number(seconds) + u's');
}

void VerifyCodeState::requestDone(std::optional<QString> checkValue)
{
    requesting_ = false;
    if (checkValue && !checkValue->isEmpty())
        checkValue_ = std::move(checkValue);
}

QString VerifyCodeState::checkDigest(const QString &account, const QString &code)
{
    return md5_encode(account.trimmed() + AppConfig::current().verifyCodeSalt + code.trimmed());
}

bool VerifyCodeState::accepts(const QString &accountText, const QString &codeText) const
{
    // Without a held check value no code is accepted. The account is part of the digest, so
    // changing it after the request makes the right code fail.
    return checkValue_ && checkDigest(accountText, codeText) == *checkValue_;
}

VerifyCodeState::Next VerifyCodeState::next(bool hasEmailOrPhone) const
{
    switch (Mode(mode_)) {
    case Mode::FindPassword:
        return Next::SetPassword;
    case Mode::Register:
        return Next::RegisterInfo;
    case Mode::BindPhone:
    case Mode::BindEmail:
        return hasEmailOrPhone ? Next::BindNow : Next::BindWithPassword;
    }
    return Next::Nothing;
}
