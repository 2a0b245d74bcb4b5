#pragma once

#include "gui/navigation/base_page.h"

#include <QString>

class BxFinishPresenter;
class IconButton;
class Database;
class ProcessButton;
class QLabel;
class SelectBillNotifier;
class SimpleSheetHeaderWidget;
class UserSession;

// The form that completes a reimbursement of the selected bills: the receiving account (with
// accounts on), the amount (the selection's total or a custom one, with its rules), the time and
// "Complete Reimb.". Shown inside the action panel, or as a sheet of its own (under the title
// "Reimburse Again" with a close button) that closes after a completed reimbursement. The rules
// are the presenter's (BxFinishPresenter).
class BoxiaoFinishSheet : public BasePage
{
    Q_OBJECT
public:
    // `userId` empty: nobody signed in. `db` null: the application's database.
    // `session`: whom the account picker lists accounts for.
    BoxiaoFinishSheet(bool asSheet, SelectBillNotifier &selection, QString userId,
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);
    ~BoxiaoFinishSheet() override;

    BxFinishPresenter *presenter() const { return presenter_; }
    // The title row of a sheet of its own; null inline.
    SimpleSheetHeaderWidget *header() const { return header_; }
    QLabel *accountValue() const { return accountValue_; }
    QLabel *amountValue() const { return amountValue_; }
    QLabel *timeValue() const { return timeValue_; }
    ProcessButton *doneButton() const { return done_; }
    IconButton *helpButton() const { return help_; }

    void chooseAccount();
    void inputMoney();
    void chooseTime();
    void showRules();
    // "Complete Reimb.": the checks, a confirmation, then the reimbursement.
    void onNext();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showAccount();
    void showAmount();
    void showTime();
    void openConversion();
    void doBaoXiao();

    bool asSheet_;
    SelectBillNotifier &selection_;
    Database *db_;
    QString userId_;
    UserSession &session_;
    BxFinishPresenter *presenter_;
    SimpleSheetHeaderWidget *header_ = nullptr;
    QLabel *accountTitle_ = nullptr;
    QLabel *accountValue_ = nullptr;
    QLabel *accountExtra_ = nullptr;
    QLabel *amountTitle_;
    IconButton *help_ = nullptr;
    QLabel *amountValue_;
    QLabel *amountExtra_;
    QLabel *timeTitle_;
    QLabel *timeValue_;
    ProcessButton *done_;
};
