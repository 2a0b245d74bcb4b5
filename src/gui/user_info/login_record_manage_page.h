#pragma once

#include "gui/navigation/base_page.h"

#include <QHash>
#include <QString>

class ActivityIndicator;
class LoginRecordPresenter;
class NXAppBar;
class QVBoxLayout;
class UserSession;

// "Device Management": the logins of the signed-in account as the server lists them, each with
// its device name and time; the current one marked "Current", every other one with "Delete"
// behind a confirmation. Loaded from the server each time it opens; an indicator while the list
// is unknown (also after a failed load). On the desktop and tablet layouts it opens as a dialog.
class LoginRecordManagePage : public BasePage
{
    Q_OBJECT
public:
    // `session`: whose logins; it outlives the page.
    explicit LoginRecordManagePage(UserSession &session, QWidget *parent = nullptr);

    // Opens the page from `context`: a dialog on wide layouts, a pushed page on phones.
    static void start(QWidget *context, UserSession &session);

    LoginRecordPresenter *presenter() const { return presenter_; }
    // The rows as shown (for tests): one widget per record.
    QList<QWidget *> rows() const;
    void confirmDelete(qsizetype index);
    void showTips();

protected:
    void onStart() override;
    void retranslate() override;

private:
    void showRecords();

    LoginRecordPresenter *presenter_;
    NXAppBar *bar_;
    QWidget *helpAction_;
    ActivityIndicator *indicator_;
    QWidget *list_;
    QVBoxLayout *rows_;
    QHash<QString, QWidget *> rowsByKey_; // the rows by login record id
};
