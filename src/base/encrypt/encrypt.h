#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A protected settings value could not be read back: not of a known form, cut short, altered
// (it fails authentication), stored under another name than it was written for, or no key is
// installed.
class EncryptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The form in which the settings store keeps protected values (the signed-in user and his login
// token).
//
// Values are written as "v2:" + base64(nonce || cipher text || tag): AES-256-GCM with a fresh
// random 12-byte nonce for every value and a 16-byte tag over the cipher text and the name the
// value is stored under (`boundTo`). So no two values share a keystream (one text written twice
// gives two cipher texts), any change to a stored value is detected, and a value copied under
// another name does not read. The GCM key is derived from the installation's key (HMAC-SHA256
// with a fixed label), so it never serves the older counter mode as well.
//
// Values of the earlier form (base64 of AES-256-CTR over PKCS#7-padded UTF-8, the installation's
// vector starting the counter of every value) are still read; `isLegacyForm` tells them apart so
// that the store can write them again in the current form.
//
// The key and the vector are not part of the program: they belong to the installation (see
// EncryptKeyFile) and are installed once at start-up.
class Encrypt
{
public:
    static constexpr int kKeySize = 32;
    static constexpr int kIvSize = 16;
    static constexpr int kNonceSize = 12;
    static constexpr int kTagSize = 16;
    static constexpr auto kCurrentPrefix = "v2:";

    // Installs the key (32 bytes) and the vector (16 bytes); false, and nothing changes, when a
    // size is wrong.
    static bool setKey(const QByteArray &key, const QByteArray &iv);
    static void clearKey();
    static bool hasKey();

    // The current form of `text`, bound to the name it is stored under. Throws EncryptError when
    // no key is installed or no random nonce can be drawn.
    static QString aesEncrypt(const QString &text, const QString &boundTo);
    // Reads either form; `boundTo` must be the name the value was written for (the earlier form
    // ignores it). Throws EncryptError on a damaged or altered value or when no key is installed.
    // Malformed UTF-8 in a deciphered value becomes U+FFFD.
    static QString aesDecrypt(const QString &cipherText, const QString &boundTo);
    // Whether `cipherText` is of the earlier form (anything without the current prefix).
    static bool isLegacyForm(const QString &cipherText);

    // The installed vector as base64 (24 characters); empty when no key is installed.
    static QString generateIV();
};
