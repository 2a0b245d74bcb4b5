#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The verification-code page without its view: which code the service is asked for, the 10 s
// limit per account (which the link counts down), and the check of a typed code against the check
// value of the answer.
//
// Modes: 0 register, 1 find the password, 2 bind a phone number, 3 bind an e-mail address. The
// check value is the MD5 of the trimmed account, the salt shared with the service and the
// trimmed code; a code is accepted when its digest equals it. Neither the check value nor a code
// is ever logged.
class VerifyCodeState
{
public:
    static constexpr qint64 kRequestGapMs = 10'000;

    enum class Mode { Register = 0, FindPassword = 1, BindPhone = 2, BindEmail = 3 };

    explicit VerifyCodeState(int mode);

    int mode() const { return mode_; }
    // The server's "t" of this mode: 1 register, 2 find the password, 3 binding.
    int codeType() const;

    // Starts a code request for `accountText`: none when it may go (the requesting flag set,
    // the check value dropped, the time recorded), else the toast to show instead.
    std::optional<QString> startRequest(const QString &accountText);
    // The request ended: the check value of a successful answer, none otherwise.
    void requestDone(std::optional<QString> checkValue);
    bool requesting() const { return requesting_; }

    // The wait before `accountText` may be asked for again, counted from the start of its last
    // request: whole seconds rounded up (10 right after the request, 1 in its last second), 0
    // when it may be asked for now (never asked, or 10 s gone).
    int secondsToWait(const QString &accountText) const;
    // The milliseconds until that wait next drops by a second; 0 without a wait.
    qint64 msToNextSecond(const QString &accountText) const;
    // The "Get Verification Code" link while it waits: "Resend (9s)", "重新获取(9s)".
    static QString waitText(int seconds);
    // "Next step" stands while a check value is held.
    bool hasCheckValue() const { return checkValue_.has_value(); }

    // Whether the typed code belongs to the account the code was sent to.
    bool accepts(const QString &accountText, const QString &codeText) const;
    static QString checkDigest(const QString &account, const QString &code);

    // What follows an accepted code.
    enum class Next { SetPassword, RegisterInfo, BindNow, BindWithPassword, Nothing };
    // `hasEmailOrPhone`: the signed-in user has an e-mail address or a phone number already.
    Next next(bool hasEmailOrPhone) const;

private:
    // The milliseconds `accountText` must still wait, 0 when none.
    qint64 msToWait(const QString &accountText) const;

    int mode_;
    bool requesting_ = false;
    std::optional<QString> checkValue_;
    QHash<QString, qint64> lastRequestMs_;
};
