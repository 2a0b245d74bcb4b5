#include "base/lock/local_auth_kit.h"

#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/utils/clock.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QString kModeKey = QStringLiteral("securityProtect");
const QString kCodeKey = QStringLiteral("securityPinCode");
const QString kBioKey = QStringLiteral("isBioAuthOpen");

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
        KV::saveUserString(kCodeKey, digestCode(digits));
        return true;
    }
    return verifyDigest(digits, stored);
}

void LocalAuthKit::saveSecurityType(int type, const std::optional<QString> &code)
{
    switch (type) {
    case 2:
    case 3:
        KV::saveUserInt(kModeKey, type);
        if (code)
            KV::saveUserString(kCodeKey, digestCode(*code));
        currentMode() = type;
        break;
    case 1:
        if (!isSecurityBioSupported())
            return;
        KV::saveUserInt(kModeKey, type);
        currentMode() = type;
        break;
    case kSecurityProtectNone: {
        KV::Batch batch;
        KV::saveUserInt(kModeKey, kSecurityProtectNone);
        KV::removeUser(kCodeKey);
        KV::removeUser(kBioKey);
        currentMode() = kSecurityProtectNone;
        break;
    }
    default:
        break;
    }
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
