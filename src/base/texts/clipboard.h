#pragma once

#include <QString>

// Puts `text` on the system clipboard and tells the user with a toast: `toastMsg`, or "Copied"
// in the display language. Nothing at all for an empty text.
void copyToClipboard(const QString &text, const QString &toastMsg = QString());
