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
// keeps the page and lets Save be pressed again.
class InstallmentPrePayPreviewPage : public BasePage
{
    Q_OBJECT
public:
    InstallmentPrePayPreviewPage(QList<Bill> bills, Json request, UserSession &session,
        std::function<void(bool)> onSaved, Database *db = nullptr, QWidget *parent = nullptr);

    ProcessButton *saveButton() const { return save_; }
    void startSave();

private:
    Json request_;
    UserSession &session_;
    std::function<void(bool)> onSaved_;
    Database *db_;
    ProcessButton *save_;
};
