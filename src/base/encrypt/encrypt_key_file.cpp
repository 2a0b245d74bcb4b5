/*
 * Loads the installation's key and vector from a JSON file, or makes and saves a new pair, and
 * installs the result into Encrypt. The helpers signal failure with an empty array, so a wrong
 * type, bad base64 and a wrong length all look alike to the caller. A present file that does not
 * read is first put aside, and its path is written again only if that worked.
 */
#include "base/encrypt/encrypt_key_file.h"

#include "base/encrypt/encrypt.h"
#include "base/utils/damaged_file.h"
#include "base/utils/json.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/rand.h>

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

QByteArray decodeExact(const Json &value, int size)
{
    // Must come before the get below, which throws on a JSON value that is not a string.
    if (!value.is_string())
        return {};
    const auto decoded
        = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return {};
    return *decoded;
}

// Reads an existing key file; false when it is unreadable or damaged.
bool readKeyFile(const QString &path, QByteArray &key, QByteArray &iv)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asking for one byte beyond the limit tells a file of exactly 65536 bytes from a larger one
    // without loading it whole.
    const QByteArray bytes = file.read(EncryptKeyFile::kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > EncryptKeyFile::kMaxFileSize)
        return false;
    // With exceptions off, a syntax error gives a discarded value, which fails the object test.
    const Json doc = Json::parse(bytes.toStdString(), nullptr, false);
    if (!doc.is_object() || !doc.contains("key") || !doc.contains("iv"))
        return false;
    key = decodeExact(doc["key"], Encrypt::kKeySize);
    iv = decodeExact(doc["iv"], Encrypt::kIvSize);
    return !key.isEmpty() && !iv.isEmpty();
}

bool writeKeyFile(const QString &path, const QByteArray &key, const QByteArray &iv)
{
    Json doc = Json::object();
    doc["key"] = key.toBase64().toStdString();
    doc["iv"] = iv.toBase64().toStdString();
    const QByteArray bytes = QByteArray::fromStdString(doc.dump(2)) + '\n';

    // Writes go to a temporary file that replaces `path` only at commit, so an early return leaves
    // no half-written key file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(kOwnerOnly);
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace

bool EncryptKeyFile::loadOrCreate(const QString &path, QString *keptAside)
{
    QByteArray key;
    QByteArray iv;
    bool mayWrite = true;
    if (QFileInfo::exists(path)) {
        if (readKeyFile(path, key, iv)) {
            // Tighten a file whose permissions were widened by hand.
            if (QFile::permissions(path) != kOwnerOnly)
                QFile::setPermissions(path, kOwnerOnly);
            Encrypt::setKey(key, iv);
            return true;
        }
        qWarning() << "=====settings key file is unreadable or damaged, making a new one:" << path;
        const QString aside = keepDamagedFile(path);
        if (keptAside)
            *keptAside = aside;
        // A file that stays in place is never written over: it may be all that can read the
        // stored sign-in once it is readable again.
        mayWrite = !aside.isEmpty();
    }

    key = randomBytes(Encrypt::kKeySize);
    iv = randomBytes(Encrypt::kIvSize);
    if (key.isEmpty() || iv.isEmpty()) {
        qWarning() << "=====no random source for the settings key";
        // Leaves no key from an earlier call installed after a failure.
        Encrypt::clearKey();
        return false;
    }
    // Installed before the write, so a failed write still leaves this run with a key.
    Encrypt::setKey(key, iv);
    if (!mayWrite || !writeKeyFile(path, key, iv)) {
        qWarning() << "=====cannot write the settings key file:" << path;
        return false;
    }
    return true;
}
