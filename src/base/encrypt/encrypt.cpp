#include "base/encrypt/encrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace {

constexpr int kBlock = 16;

struct KeyMaterial
{
    QByteArray key;
    QByteArray iv;
};

KeyMaterial &material()
{
    static KeyMaterial m;
    return m;
}

// Counter mode is its own inverse: enciphering and deciphering are the same pass.
QByteArray ctrPass(const QByteArray &input)
{
    const KeyMaterial &m = material();
    if (m.key.size() != Encrypt::kKeySize || m.iv.size() != Encrypt::kIvSize)
        throw EncryptError("no settings key installed");

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        throw EncryptError("cipher context unavailable");
    const auto *key = reinterpret_cast<const unsigned char *>(m.key.constData());
    const auto *iv = reinterpret_cast<const unsigned char *>(m.iv.constData());
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, key, iv) != 1)
        throw EncryptError("cipher set-up failed");

    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    int written = 0;
    int finalLen = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    if (EVP_EncryptUpdate(ctx.get(), dst, &written,
            reinterpret_cast<const unsigned char *>(input.constData()), int(input.size()))
            != 1
        || EVP_EncryptFinal_ex(ctx.get(), dst + written, &finalLen) != 1)
        throw EncryptError("cipher pass failed");
    out.truncate(written + finalLen);
    return out;
}

} // namespace

bool Encrypt::setKey(const QByteArray &key, const QByteArray &iv)
{
    if (key.size() != kKeySize || iv.size() != kIvSize)
        return false;
    material() = { key, iv };
    return true;
}

void Encrypt::clearKey()
{
    KeyMaterial &m = material();
    if (!m.key.isEmpty())
        OPENSSL_cleanse(m.key.data(), size_t(m.key.size()));
    m = {};
}

bool Encrypt::hasKey()
{
    return material().key.size() == kKeySize;
}

QString Encrypt::aesEncrypt(const QString &text)
{
    QByteArray plain = text.toUtf8();
    const int pad = kBlock - int(plain.size() % kBlock); // 1..16: a full block when aligned
    plain.append(pad, char(pad));
    return QString::fromLatin1(ctrPass(plain).toBase64());
}

QString Encrypt::aesDecrypt(const QString &cipherText)
{
    const auto decoded = QByteArray::fromBase64Encoding(cipherText.toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || cipherText.size() % 4 != 0)
        throw EncryptError("protected value is not base64");
    const QByteArray &cipher = *decoded;
    if (cipher.isEmpty() || cipher.size() % kBlock != 0)
        throw EncryptError("protected value is not a whole number of blocks");

    QByteArray plain = ctrPass(cipher);
    const int pad = static_cast<unsigned char>(plain.back());
    bool padOk = pad >= 1 && pad <= kBlock;
    for (int i = 0; padOk && i < pad; ++i)
        padOk = static_cast<unsigned char>(plain.at(plain.size() - 1 - i)) == pad;
    if (!padOk)
        throw EncryptError("protected value has a broken padding");
    plain.chop(pad);
    return QString::fromUtf8(plain);
}

QString Encrypt::generateIV()
{
    const KeyMaterial &m = material();
    return m.iv.isEmpty() ? QString() : QString::fromLatin1(m.iv.toBase64());
}
