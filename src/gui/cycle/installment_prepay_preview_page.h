#pragma once

#include "base/records/bill.h"
#include "base/utils/json.h"
#include "gui/navigation/base_page.h"

#include <functional>

class Database;
class ProcessButton;
class UserSession;

// The preview of a pre-payment: the two bills it will make (the expense that closes the plan
// and the repayment) drawn as one card, and Save, which sends the request. On success the page
// closes and `onSaved` runs with true (the submit page then closes too); a refusal or an error
// keeps the page and lets Save be pressed again. The bills and the request are those of
// `userId`, the user the submit page was opened for: once he has signed out or another user has
// signed in, Save (or the answer of a save under way) closes the page without `onSaved`, and
// nothing is sent or stored.
class InstallmentPrePayPreviewPage : public BasePage
{
    Q_OBJECT
public:
    InstallmentPrePayPreviewPage(QList<Bill> bills, Json request, QString userId,
        UserSession &session, std::function<void(bool)> onSaved, Database *db = nullptr,
        QWidget *parent = nullptr);

    ProcessButton *saveButton() const { return save_; }
    void startSave();

private:
    // Whether the user the preview was built for is still the one signed in.
    bool openerSignedIn() const;

    Json request_;
    QString userId_;
    UserSession &session_;
    std::function<void(bool)> onSaved_;
    Database *db_;
    ProcessButton *save_;
};
