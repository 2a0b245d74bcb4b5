#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLabel;

// What the notice dialog shows of a notice of the remote configuration.
struct NoticeDialogData
{
    QString title;
    QString content;
    // An in-app link or a web address; empty: no "more" button.
    QString gotoUrl {};
    // Null: "View details".
    QString gotoTitle {};
};

// What the upgrade dialog shows of an upgrade offer of the remote configuration.
struct UpgradeDialogData
{
    // Null: "New Version Incoming!".
    QString title {};
    QString versionName;
    qint64 versionCode = -1;
    QStringList changeLogs {};
    // An in-app link or a web address.
    QString downloadUrl {};
};

// The content of the notice dialog: the title in the app-bar title style, 12 of space, the
// content, and a row with "Close" at the start and, when the notice has a link, a bold button at
// the end (its title, or "View details") that closes the dialog and then opens the link through
// the in-app links.
class ConfigKitNoticeDialog : public QWidget
{
    Q_OBJECT
public:
    explicit ConfigKitNoticeDialog(NoticeDialogData notice, QWidget *parent = nullptr);

    // Shows the dialog over the window of `context` (a tap outside does not close it).
    static void show(QWidget *context, NoticeDialogData notice);

    QAbstractButton *closeButton() const { return close_; }
    // Null without a link.
    QAbstractButton *moreButton() const { return more_; }

private:
    NoticeDialogData notice_;
    QAbstractButton *close_;
    QAbstractButton *more_ = nullptr;
};

// The content of the upgrade dialog: the offer's title (or "New Version Incoming!") in the
// app-bar title style, the version name, "-" and the version code in small text, 12 of space,
// one line per change-log entry (4 of space above and below), and a row with "Not Now" at the
// start (closes the dialog and sets the version aside for good: UpgradeVersionInfo::markIgnored)
// and bold "Update Now" at the end (closes it and opens the download link through
// the in-app links).
class UpgradeVersionDialog : public QWidget
{
    Q_OBJECT
public:
    explicit UpgradeVersionDialog(UpgradeDialogData offer, QWidget *parent = nullptr);

    static void show(QWidget *context, UpgradeDialogData offer);

    QAbstractButton *ignoreButton() const { return ignore_; }
    QAbstractButton *downloadButton() const { return download_; }
    QLabel *versionLabel() const { return version_; }
    const QList<QLabel *> &changeLogLabels() const { return logs_; }

private:
    UpgradeDialogData offer_;
    QLabel *version_;
    QList<QLabel *> logs_;
    QAbstractButton *ignore_;
    QAbstractButton *download_;
};
