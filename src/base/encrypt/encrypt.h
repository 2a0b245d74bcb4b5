#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// A protected settings value could not be read back: not base64, a length that is not a whole
// number of cipher blocks, a broken padding, or no key installed.
class EncryptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// AES-256 in counter mode over PKCS#7-padded UTF-8, written as base64: the form in which the
// settings store keeps the signed-in user and his login token.
//
// The key and the initialisation vector are not part of the program: they belong to the
// installation (see EncryptKeyFile) and are installed once at start-up. The same vector starts
// the counter of every value, so one text always gives the same cipher text.
class Encrypt
{
public:
    static constexpr int kKeySize = 32;
    static constexpr int kIvSize = 16;

    // Installs the key (32 bytes) and the vector (16 bytes); false, and nothing changes, when a
    // size is wrong.
    static bool setKey(const QByteArray &key, const QByteArray &iv);
    static void clearKey();
    static bool hasKey();

    // Throws EncryptError when no key is installed.
    static QString aesEncrypt(const QString &text);
    // Throws EncryptError on a damaged value or when no key is installed. Malformed UTF-8 in a
    // deciphered value becomes U+FFFD.
    static QString aesDecrypt(const QString &cipherText);

    // The installed vector as base64 (24 characters); empty when no key is installed.
    static QString generateIV();
};
