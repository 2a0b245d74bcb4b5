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
    // Reads the key file at `path` and installs its key into Encrypt; when the file is missing
    // it makes a new key, writes the file (0600) and installs it. A damaged file is kept aside
    // as `path` + ".damaged" and replaced. Returns false when no key could be kept on disk (the
    // key made for this run is installed all the same, so the run works).
    static bool loadOrCreate(const QString &path);
};
