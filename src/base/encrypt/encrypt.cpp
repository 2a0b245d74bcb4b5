/*
 * Encrypts texts to prefixed Base64 with AES-256-GCM, and decrypts both that form and an earlier
 * one without the prefix, which used AES-256-CTR. setKey has to succeed first: it fills the one
 * process-wide KeyMaterial that the cipher functions reach through installed(), which throws
 * EncryptError while no key is there. aesDecrypt picks the path by the prefix alone. Failures
 * while encrypting or decrypting are thrown, whereas setKey reports wrong sizes by returning
 * false.
 */
#include "base/encrypt/encrypt.h"

#include <QMessageAuthenticationCode>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

// The AES block size, used as spare room in output buffers and as the longest padding of the
// earlier form.
constexpr int kBlock = 16;
// The label of the GCM key's derivation: changing it makes every stored value unreadable.
constexpr char kGcmKeyLabel[] = "nelvox settings value key v2";

struct KeyMaterial
{
    QByteArray key;
    // The fixed counter start of the earlier form; the GCM path takes a new nonce for each value
    // instead.
    QByteArray iv;
    QByteArray gcmKey;
};

KeyMaterial &material()
{
    static KeyMaterial m;
    return m;
}

// OPENSSL_cleanse is used because a plain memset on a buffer about to be freed may be optimised
// away.
void cleanse(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), size_t(bytes.size()));
}

// Checking key and iv is enough, as setKey stores the derived GCM key together with them.
const KeyMaterial &installed()
{
    const KeyMaterial &m = material();
    if (m.key.size() != Encrypt::kKeySize || m.iv.size() != Encrypt::kIvSize)
        throw EncryptError("no settings key installed");
    return m;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The owning pointer frees the context on the throwing paths too.
CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        throw EncryptError("cipher context unavailable");
    return ctx;
}

const unsigned char *bytesOf(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

unsigned char *bytesOf(QByteArray &b)
{
    return reinterpret_cast<unsigned char *>(b.data());
}

// Counter mode of the earlier form: its own inverse, so reading is the same pass.
QByteArray ctrPass(const QByteArray &input)
{
    const KeyMaterial &m = installed();
    CipherContext ctx = newContext();
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, bytesOf(m.key), bytesOf(m.iv))
        != 1)
        throw EncryptError("cipher set-up failed");

    QByteArray out(input.size() + kBlock, Qt::Uninitialized);
    int written = 0;
    int finalLen = 0;
    if (EVP_EncryptUpdate(ctx.get(), bytesOf(out), &written, bytesOf(input), int(input.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytesOf(out) + written, &finalLen) != 1)
        throw EncryptError("cipher pass failed");
    out.truncate(written + finalLen);
    return out;
}

QString legacyDecrypt(const QString &cipherText)
{
    const auto decoded = QByteArray::fromBase64Encoding(cipherText.toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // The length is tested separately because Qt's decoder accepts Base64 whose closing = signs
    // are missing.
    if (!decoded || cipherText.size() % 4 != 0)
        throw EncryptError("protected value is not base64");
    const QByteArray &cipher = *decoded;
    // Refusing empty data here also keeps plain.back() below valid.
    if (cipher.isEmpty() || cipher.size() % kBlock != 0)
        throw EncryptError("protected value is not a whole number of blocks");

    QByteArray plain = ctrPass(cipher);
    // Each padding byte holds the padding's length: 11 bytes of text are followed by five bytes of
    // value 5, so pad is 5, the last five bytes are compared and then chopped. A value outside 1
    // to 16 is refused before any comparison, which keeps the index within the data.
    const int pad = static_cast<unsigned char>(plain.back());
    bool padOk = pad >= 1 && pad <= kBlock;
    for (int i = 0; padOk && i < pad; ++i)
        padOk = static_cast<unsigned char>(plain.at(plain.size() - 1 - i)) == pad;
    if (!padOk)
        throw EncryptError("protected value has a broken padding");
    plain.chop(pad);
    const QString text = QString::fromUtf8(plain);
    cleanse(plain);
    return text;
}

// Gives nonce, ciphertext and tag in that order, the layout gcmOpen cuts apart. The nonce must
// never repeat under the same key, or GCM loses its protection.
QByteArray gcmSeal(const QByteArray &plain, const QByteArray &nonce, const QByteArray &aad)
{
    const KeyMaterial &m = installed();
    CipherContext ctx = newContext();
    QByteArray out(plain.size() + kBlock, Qt::Uninitialized);
    QByteArray tag(Encrypt::kTagSize, Qt::Uninitialized);
    int len = 0;
    int finalLen = 0;
    // The cipher is chosen first, then the nonce length, and only then are key and nonce given,
    // since the length decides how much of the nonce is read.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, Encrypt::kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(m.gcmKey), bytesOf(nonce)) != 1)
        throw EncryptError("cipher set-up failed");
    // A null output marks these bytes as authenticated but not encrypted; they are not part of the
    // result, so gcmOpen must be given the same ones.
    if (!aad.isEmpty()
        && EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytesOf(aad), int(aad.size())) != 1)
        throw EncryptError("cipher pass failed");
    if (EVP_EncryptUpdate(ctx.get(), bytesOf(out), &len, bytesOf(plain), int(plain.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), bytesOf(out) + len, &finalLen) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, Encrypt::kTagSize, bytesOf(tag))
            != 1)
        throw EncryptError("cipher pass failed");
    out.truncate(len + finalLen);
    return nonce + out + tag;
}

QByteArray gcmOpen(const QByteArray &sealed, const QByteArray &aad)
{
    const KeyMaterial &m = installed();
    // Keeps the length passed to mid() from going negative. Exactly nonce plus tag is valid: it is
    // a sealed empty text.
    if (sealed.size() < Encrypt::kNonceSize + Encrypt::kTagSize)
        throw EncryptError("protected value is cut short");
    const QByteArray nonce = sealed.left(Encrypt::kNonceSize);
    QByteArray tag = sealed.right(Encrypt::kTagSize);
    const QByteArray cipher
        = sealed.mid(Encrypt::kNonceSize, sealed.size() - Encrypt::kNonceSize - Encrypt::kTagSize);

    CipherContext ctx = newContext();
    QByteArray out(cipher.size() + kBlock, Qt::Uninitialized);
    int len = 0;
    int finalLen = 0;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, Encrypt::kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytesOf(m.gcmKey), bytesOf(nonce)) != 1)
        throw EncryptError("cipher set-up failed");
    if (!aad.isEmpty()
        && EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytesOf(aad), int(aad.size())) != 1)
        throw EncryptError("cipher pass failed");
    if (EVP_DecryptUpdate(ctx.get(), bytesOf(out), &len, bytesOf(cipher), int(cipher.size())) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, Encrypt::kTagSize, bytesOf(tag))
            != 1)
        throw EncryptError("cipher pass failed");
    // The tag is compared only in this final step, so the bytes already in `out` are unverified
    // until it succeeds and are wiped when it fails.
    if (EVP_DecryptFinal_ex(ctx.get(), bytesOf(out) + len, &finalLen) != 1) {
        cleanse(out);
        throw EncryptError("protected value fails authentication");
    }
    out.truncate(len + finalLen);
    return out;
}

} // namespace

// Wrong sizes leave the installed key in place. The GCM key is the HMAC-SHA256 of the label under
// `key`, 32 bytes as AES-256 needs.
bool Encrypt::setKey(const QByteArray &key, const QByteArray &iv)
{
    if (key.size() != kKeySize || iv.size() != kIvSize)
        return false;
    KeyMaterial next { key, iv,
        QMessageAuthenticationCode::hash(
            QByteArray(kGcmKeyLabel), key, QCryptographicHash::Sha256) };
    clearKey();
    material() = std::move(next);
    return true;
}

// Afterwards hasKey() is false and installed() throws until setKey succeeds again.
void Encrypt::clearKey()
{
    KeyMaterial &m = material();
    cleanse(m.key);
    cleanse(m.gcmKey);
    m = {};
}

bool Encrypt::hasKey()
{
    return material().key.size() == kKeySize;
}

// `boundTo` is authenticated but not stored in the result, so decrypting needs the identical text.
// Equal texts give different results because the nonce is random.
QString Encrypt::aesEncrypt(const QString &text, const QString &boundTo)
{
    installed();
    QByteArray nonce(kNonceSize, Qt::Uninitialized);
    if (RAND_bytes(bytesOf(nonce), kNonceSize) != 1)
        throw EncryptError("no random source for a nonce");
    QByteArray plain = text.toUtf8();
    const QByteArray sealed = gcmSeal(plain, nonce, boundTo.toUtf8());
    cleanse(plain);
    return QLatin1String(kCurrentPrefix) + QString::fromLatin1(sealed.toBase64());
}

QString Encrypt::aesDecrypt(const QString &cipherText, const QString &boundTo)
{
    if (isLegacyForm(cipherText))
        return legacyDecrypt(cipherText);
    const QString body = cipherText.mid(int(qstrlen(kCurrentPrefix)));
    const auto decoded = QByteArray::fromBase64Encoding(
        body.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || body.size() % 4 != 0)
        throw EncryptError("protected value is not base64");
    QByteArray plain = gcmOpen(*decoded, boundTo.toUtf8());
    const QString text = QString::fromUtf8(plain);
    cleanse(plain);
    return text;
}

// Whatever lacks the prefix counts as the earlier form, even an empty text, which legacyDecrypt
// then refuses.
bool Encrypt::isLegacyForm(const QString &cipherText)
{
    return !cipherText.startsWith(QLatin1String(kCurrentPrefix));
}

// Generates nothing: it returns the installed iv as Base64, or an empty text when none is
// installed.
QString Encrypt::generateIV()
{
    const KeyMaterial &m = material();
    return m.iv.isEmpty() ? QString() : QString::fromLatin1(m.iv.toBase64());
}
