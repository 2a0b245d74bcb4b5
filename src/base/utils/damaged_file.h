#pragma once

#include <QString>

// Far more copies than bad luck makes: only something that damages the file at every start
// gets here, and the file is then left in place.
constexpr int kMaxDamagedCopies = 1000;

// Moves a file that cannot be used (damaged, unreadable, far too large) out of the way under the
// first free name of `path` + ".damaged", ".damaged.2", ".damaged.3", ..., so that no earlier
// copy is ever replaced, and makes the copy readable by its owner only (it may hold a sign-in).
// Gives the copy's path, or an empty text when the file could not be moved (it is then left
// where it was).
QString keepDamagedFile(const QString &path);
