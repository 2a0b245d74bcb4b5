#pragma once

#include "base/records/installment.h"
#include "gui/navigation/base_page.h"

class Database;
class ImagePanelWidget;
class InstallmentPrePayPresenter;
class NXAppBar;
class OptionEditItem;
class QLabel;
class QLineEdit;
class UserSession;

// The pre-payment of a running installment plan: the card and what remains of the plan, the
// repayment account, amount and interest or charges, date, remark and images, then "Next step",
// which checks the form, asks for the currency conversions the accounts need, and opens the
// preview of the two bills that the pre-payment makes. The page closes when the preview's Save
// succeeded. The rules of pre-payment are shown under the button.
class InstallmentPrePaySubmitPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database.
    InstallmentPrePaySubmitPage(const Installment &plan, UserSession &session,
        Database *db = nullptr, QWidget *parent = nullptr);

    InstallmentPrePayPresenter *presenter() const { return presenter_; }
    QLineEdit *amountInput() const { return amount_; }
    QLineEdit *feeInput() const { return fee_; }
    OptionEditItem *remarkInput() const { return remark_; }
    QLabel *planAssetLabel() const { return planAsset_; }
    QLabel *fromAssetLabel() const { return fromAsset_; }
    QWidget *nextButton() const { return next_; }

    // "Next step": the checks in order, then the conversion dialog or the preview.
    void startPreview();
    void chooseFromAsset();

protected:
    void onStart() override;
    void retranslate() override;
    // A new theme re-polishes the labels: their own styles are given again.
    void applyTheme() override;

private:
    void showPlanAsset();
    void showFromAsset();
    void showTime();
    void chooseTime();
    void openCurrencyDialog();

    UserSession &session_;
    Database *db_;
    bool showTime_;
    InstallmentPrePayPresenter *presenter_;
    NXAppBar *bar_;
    QLabel *planAsset_;
    QLabel *left_;
    QLabel *fromAsset_;
    QLineEdit *amount_;
    QLineEdit *fee_;
    QLabel *time_;
    OptionEditItem *remark_;
    QLabel *imageCount_;
    ImagePanelWidget *images_;
    QWidget *next_;
};
