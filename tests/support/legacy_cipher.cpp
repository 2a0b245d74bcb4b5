/*
 * Encrypts a test value by XORing its padded bytes with the encrypted counter, block by block, and
 * turns the result into base64 text.
 */
#include "support/legacy_cipher.h"

#include <openssl/evp.h>

QByteArray legacyCipher(const QByteArray &key, const QByteArray &iv, QByteArray plain)
{
    // Padding is never empty: 5 bytes get 11 more, and 16 bytes get a whole block of 16.
    const int pad = 16 - int(plain.size() % 16);
    plain.append(pad, char(pad));
    QByteArray counter = iv;
    QByteArray out;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ecb(), nullptr,
        reinterpret_cast<const unsigned char *>(key.constData()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    for (int block = 0; block < plain.size(); block += 16) {
        unsigned char stream[32];
        int len = 0;
        EVP_EncryptUpdate(
            ctx, stream, &len, reinterpret_cast<const unsigned char *>(counter.constData()), 16);
        for (int i = 0; i < 16; ++i)
            out.append(char(plain[block + i] ^ stream[i]));
        for (int i = 15; i >= 0; --i) { // +1 as one 128-bit big-endian number
            counter[i] = char(static_cast<unsigned char>(counter[i]) + 1);
            // Only a byte that wrapped to 0 carries into the next one: 01 FF becomes 02 00.
            if (counter[i] != 0)
                break;
        }
    }
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

QString legacyStoredValue(const QByteArray &key, const QByteArray &iv, const QString &text)
{
    return QString::fromLatin1(legacyCipher(key, iv, text.toUtf8()).toBase64());
}
