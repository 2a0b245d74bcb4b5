#pragma once

#include <QCoro/QCoroTask>
#include <QUrl>

class NXDialogReact;
class QLineEdit;
class QWidget;

// The notice of a web address that no browser could open (UrlOpener::openOrTell): the title
// "Open the Link", the hint that no browser could be started, the address in a read-only field
// (selected, so that Ctrl+C copies it too), and Close beside Copy, which puts the address on the
// clipboard with the toast "Copied". Completes when the dialog has closed.
QCoro::Task<> showUnopenedLinkDialog(QWidget *context, QUrl address);

// The dialog of `showUnopenedLinkDialog`, not yet shown (tests show it as a page of their own).
NXDialogReact *buildUnopenedLinkDialog(const QUrl &address);

// The address field of the dialog while one shows in any window, for tests; null otherwise.
QLineEdit *unopenedLinkField();
