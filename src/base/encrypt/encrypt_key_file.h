#pragma once

#include <QString>

// The installation's own key and vector for protected settings values.
//
// They are made at random at the first start and kept in a small JSON file ({"key": base64 of
// 32 bytes, "iv": base64 of 16 bytes}) that only the user may read or write, beside the settings
// file. Values protected with them stay readable for as long as the file is kept; a lost or
// damaged file means that the protected values can no longer be read (the user signs in again).
class EncryptKeyFile
{
public:
    // A key file is a few dozen bytes; anything beyond this is no key file.
    static constexpr qint64 kMaxFileSize = 64 * 1024;

    // Reads the key file at `path` and installs its key into Encrypt (tightening a file whose
    // permissions were widened to 0600); when the file is missing it makes a new key, writes the
    // file (0600) and installs it. A file that cannot be read or is damaged is kept aside
    // (`keepDamagedFile`: ".damaged", ".damaged.2", ...; its path goes to `keptAside` when
    // given) and replaced. Returns false when no key could be kept on disk (the key made for
    // this run is installed all the same, so the run works).
    static bool loadOrCreate(const QString &path, QString *keptAside = nullptr);
};
