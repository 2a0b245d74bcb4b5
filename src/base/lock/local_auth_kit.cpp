#include "base/lock/local_auth_kit.h"

#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/clock.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <iterator>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kModeKey = QStringLiteral("securityProtect");
const QString kCodeKey = QStringLiteral("securityPinCode");
const QString kBioKey = QStringLiteral("isBioAuthOpen");
const QString kFailsKey = QStringLiteral("securityCodeFails");
const QString kFailedAtKey = QStringLiteral("securityCodeFailedAt");
const QString kFailedAtWallKey = QStringLiteral("securityCodeFailedAtWall");
const QString kFailedBootKey = QStringLiteral("securityCodeFailedBoot");

// The mode of a stored value that is no known mode (another number, a text, null, a boolean, a
// list, an object: nothing writes them): the code, with its forgotten-code way out, so a
// damaged setting neither opens the lock nor shuts the user out for good.
constexpr int kDamagedMode = 2;

bool isKnownMode(qint64 mode)
{
    return mode == LocalAuthKit::kSecurityProtectNone || mode == 1 || mode == 2 || mode == 3;
}

constexpr int kIterations = 100000;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;
const QLatin1String kScheme("pbkdf2_sha256");

int &currentMode()
{
    static int mode = LocalAuthKit::kSecurityProtectNone;
    return mode;
}

QByteArray pbkdf2(const QByteArray &secret, const QByteArray &salt, int iterations)
{
    QByteArray out(kHashSize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
            reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), iterations,
            EVP_sha256(), kHashSize, reinterpret_cast<unsigned char *>(out.data()))
        != 1)
        return {};
    return out;
}

bool isLegacyCode(const QString &stored)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(stored).hasMatch();
}

// A stored integer of the wait; a damaged value (another kind) counts as none.
std::optional<qint64> storedInt(const QString &key)
{
    try {
        return KV::getUserInt(key);
    } catch (const KvTypeError &e) {
        qWarning() << "=====app lock" << key << "is not an integer, taken as none:" << e.what();
        return std::nullopt;
    }
}

// The time of the last wrong code, kept until its wait is over.
void forgetFailedAt()
{
    KV::Batch batch;
    KV::removeUser(kFailedAtKey);
    KV::removeUser(kFailedAtWallKey);
    KV::removeUser(kFailedBootKey);
}

void forgetFailures()
{
    KV::Batch batch;
    KV::removeUser(kFailsKey);
    forgetFailedAt();
}

void stampFailure()
{
    KV::Batch batch;
    KV::saveUserInt(kFailedAtKey, Clock::monotonicNowMs());
    KV::saveUserInt(kFailedAtWallKey, Clock::nowMs());
    KV::saveUserString(kFailedBootKey, QString::fromLatin1(Clock::current().bootId()));
}

// The time that has passed since the wrong code stamped at `failedAt` on the boot clock, as
// every clock that can tell agrees: no clock the user can move without root (the boot clock by
// starting a process in a time namespace, the wall clock) shortens a wait.
// - In the same run of the machine both clocks tell, and the smaller count stands; a clock read
//   below its stamp has been moved back (another time namespace, the wall clock set back), says
//   nothing and is left out.
// - After a restart of the machine (another boot id) the boot clock only tells the time since
//   the start, and the wall clock counts the whole time; it is believed unless it reads below
//   its stamp (set back, or lost while the machine was off), when the time since the start
//   counts.
// A stamp of an earlier version, without the wall time: a boot clock below it tells of a
// restart, after which the time since the start counts.
qint64 waitedSince(qint64 failedAt)
{
    const qint64 boot = Clock::monotonicNowMs();
    const std::optional<qint64> failedAtWall = storedInt(kFailedAtWallKey);
    if (!failedAtWall)
        return boot >= failedAt ? boot - failedAt : boot;
    QString failedBoot;
    try {
        failedBoot = KV::getUserString(kFailedBootKey, QString());
    } catch (const KvTypeError &e) {
        qWarning() << "=====app lock" << kFailedBootKey
                   << "is not a text, taken as none:" << e.what();
    }
    const QString bootNow = QString::fromLatin1(Clock::current().bootId());
    const qint64 byWall = Clock::nowMs() - *failedAtWall;
    std::optional<qint64> byBoot;
    if (failedBoot == bootNow)
        byBoot = boot - failedAt; // also where neither run is known
    else if (byWall < 0)
        byBoot = boot;
    std::optional<qint64> waited;
    for (const std::optional<qint64> &count : { std::optional<qint64>(byWall), byBoot }) {
        if (count && *count >= 0)
            waited = waited ? std::min(*waited, *count) : *count;
    }
    return waited.value_or(0);
}

} // namespace

AuthStamp AuthStamp::now()
{
    return { Clock::nowMs(), Clock::monotonicNowMs() };
}

void LocalAuthKit::init()
{
    int mode = kSecurityProtectNone;
    try {
        const std::optional<qint64> stored = KV::getUserInt(kModeKey);
        if (stored && !isKnownMode(*stored)) {
            qWarning() << "=====app lock mode" << *stored
                       << "is no known mode, locking with the code";
            mode = kDamagedMode;
        } else {
            mode = int(stored.value_or(kSecurityProtectNone));
        }
    } catch (const KvTypeError &e) {
        qWarning() << "=====app lock mode is not an integer, locking with the code:" << e.what();
        mode = kDamagedMode;
    }
    if (mode == kSecurityProtectNone) {
        try {
            if (KV::getUserBool(kBioKey))
                mode = 1;
        } catch (const KvTypeError &e) {
            qWarning() << "=====biometric lock flag is not an integer, taken as off:" << e.what();
        }
    }
    currentMode() = mode;
}

bool LocalAuthKit::needAuth(const AuthStamp &lastAuth)
{
    if (lastAuth.isNever())
        return true;
    return Clock::monotonicNowMs() - lastAuth.monotonicMs > kSecurityAuthInterval
        || Clock::nowMs() - lastAuth.wallMs > kSecurityAuthInterval;
}

int LocalAuthKit::securityType()
{
    return currentMode();
}

QString LocalAuthKit::getSecurityCode()
{
    try {
        return KV::getUserString(kCodeKey, QString());
    } catch (const KvTypeError &) {
        return QString();
    }
}

bool LocalAuthKit::matchSecurityCode(const QString &digits)
{
    const QString stored = getSecurityCode();
    if (stored.isEmpty())
        return false;
    if (isLegacyCode(stored)) {
        if (digits != stored)
            return false;
        // Kept as it is when its digest cannot be made (an empty code would match nothing).
        const QString digest = digestCode(digits);
        if (!digest.isEmpty())
            KV::saveUserString(kCodeKey, digest);
        return true;
    }
    return verifyDigest(digits, stored);
}

LocalAuthKit::CodeCheck LocalAuthKit::checkSecurityCode(const QString &digits)
{
    if (codeWaitLeftMs() > 0)
        return CodeCheck::MustWait;
    if (matchSecurityCode(digits)) {
        forgetFailures(); // writes nothing when there were none
        return CodeCheck::Matched;
    }
    const int failures = codeFailures();
    KV::Batch batch;
    KV::saveUserInt(kFailsKey, failures < INT_MAX ? failures + 1 : failures);
    stampFailure();
    return CodeCheck::Wrong;
}

qint64 LocalAuthKit::codeWaitMsAfter(int failures)
{
    constexpr qint64 kMinute = 60 * 1000;
    // From the fifth wrong code on; the last one stands for every later one.
    constexpr qint64 kWaits[] = { 30 * 1000, kMinute, 5 * kMinute, 15 * kMinute, 60 * kMinute };
    constexpr int kSteps = int(std::size(kWaits));
    if (failures < kFreeCodeTries)
        return 0;
    return kWaits[std::min(failures - kFreeCodeTries, kSteps - 1)];
}

qint64 LocalAuthKit::codeWaitLeftMs()
{
    const qint64 wait = codeWaitMsAfter(codeFailures());
    const std::optional<qint64> failedAt = storedInt(kFailedAtKey);
    if (wait == 0 || !failedAt)
        return 0;
    const qint64 left = std::max<qint64>(0, wait - waitedSince(*failedAt));
    // A wait seen to be over stays over whatever a clock does later: its stamp goes (the count
    // stays, so the next wrong code waits longer).
    if (left == 0)
        forgetFailedAt();
    return left;
}

int LocalAuthKit::codeFailures()
{
    const qint64 failures = storedInt(kFailsKey).value_or(0);
    return int(std::clamp<qint64>(failures, 0, INT_MAX));
}

QString LocalAuthKit::codeWaitText(qint64 leftMs)
{
    const S &s = S::current();
    const qint64 seconds = (std::max<qint64>(leftMs, 0) + 999) / 1000;
    const QString time = QString::number(seconds / 60) + QLatin1Char(':')
        + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    QString text = s.security_code_wait_prefix() + QLatin1Char(' ') + time;
    if (!s.security_code_wait_suffix().isEmpty())
        text += QLatin1Char(' ') + s.security_code_wait_suffix();
    return text;
}

bool LocalAuthKit::saveSecurityType(int type, const std::optional<QString> &code)
{
    switch (type) {
    case 2:
    case 3: {
        QString digest;
        if (code) {
            digest = digestCode(*code);
            if (digest.isEmpty()) {
                qWarning() << "=====app lock code digest could not be made, nothing saved";
                toast(S::current().security_code_save_failed());
                return false;
            }
        }
        KV::Batch batch;
        KV::saveUserInt(kModeKey, type);
        if (code) {
            KV::saveUserString(kCodeKey, digest);
            forgetFailures();
        }
        currentMode() = type;
        break;
    }
    case 1:
        if (!isSecurityBioSupported())
            return true;
        KV::saveUserInt(kModeKey, type);
        currentMode() = type;
        break;
    case kSecurityProtectNone: {
        KV::Batch batch;
        KV::saveUserInt(kModeKey, kSecurityProtectNone);
        KV::removeUser(kCodeKey);
        KV::removeUser(kBioKey);
        forgetFailures();
        currentMode() = kSecurityProtectNone;
        break;
    }
    default:
        break;
    }
    return true;
}

int LocalAuthKit::showBioAuth(const std::optional<ToastGravity> &toastPosition)
{
    toast(S::current().bio_disabled(), 2000,
        toastPosition.value_or(ToastGravity { Qt::AlignTop | Qt::AlignHCenter, QPoint(0, 75) }));
    return 0;
}

void LocalAuthKit::resetCaches()
{
    currentMode() = kSecurityProtectNone;
}

QString LocalAuthKit::digestCode(const QString &code)
{
    QByteArray salt(kSaltSize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltSize) != 1)
        return QString();
    const QByteArray hash = pbkdf2(code.toUtf8(), salt, kIterations);
    if (hash.isEmpty())
        return QString();
    return QStringList { kScheme, QString::number(kIterations),
        QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()) }
        .join(QLatin1Char('$'));
}

bool LocalAuthKit::verifyDigest(const QString &code, const QString &digest)
{
    const QStringList parts = digest.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.size() != kHashSize)
        return false;
    const QByteArray actual = pbkdf2(code.toUtf8(), salt, iterations);
    return actual.size() == kHashSize
        && CRYPTO_memcmp(actual.constData(), expected.constData(), kHashSize) == 0;
}
