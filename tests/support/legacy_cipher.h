#pragma once

#include <QByteArray>
#include <QString>

// The earlier form of protected settings values, written out by hand over single AES blocks:
// AES-256 in counter mode (one 128-bit big-endian counter started at `iv` for every value) over
// PKCS#7-padded bytes. Tests use it to make values as earlier versions stored them and to show
// that the current form is not this one.
QByteArray legacyCipher(const QByteArray &key, const QByteArray &iv, QByteArray plain);

// The stored text of the earlier form: base64 of `legacyCipher` over the UTF-8 of `text`.
QString legacyStoredValue(const QByteArray &key, const QByteArray &iv, const QString &text);
