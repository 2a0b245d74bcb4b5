#pragma once

#include "base/kv/kv.h"

#include <QString>

class QWidget;

// Tells the user, once after start-up, what opening the settings could not do as usual
// (`KV::takeOpenNotice`): where unusable settings or key files were kept (the store started
// without them, so the sign-in and the app lock may be gone), that the key file was missing (the
// stored sign-in could not be read), or that the changes of this run are not saved. The
// standard dialog opens over the navigator of `context`; nothing is shown when there is nothing
// to tell, or the second time.
class SettingsNotice
{
public:
    static void showOnce(QWidget *context);
    // The dialog's message for `notice`, in the display language.
    static QString message(const KV::OpenNotice &notice);
};
