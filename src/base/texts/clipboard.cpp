/*
 * Copies a text and confirms it with a toast.
 */
#include "base/texts/clipboard.h"

#include "base/intl/s.h"
#include "base/utils/toast.h"

#include <QClipboard>
#include <QGuiApplication>

void copyToClipboard(const QString &text, const QString &toastMsg)
{
    if (text.isEmpty())
        return;
    // A plain QCoreApplication has no clipboard to ask for, so the cast guards the call.
    if (QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::clipboard()
            : nullptr) {
        clipboard->setText(text);
    }
    toast(toastMsg.isEmpty() ? S::current().common_copied() : toastMsg);
}
