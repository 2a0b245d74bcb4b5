#pragma once

#include "base/book/user_session.h"
#include "base/records/bill.h"
#include "gui/navigation/base_page.h"

#include <optional>

class BillListView;
class Database;
class ImagePanelWidget;
class NXAppBar;
class ProcessButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class RefundSubmitPresenter;

// Records a refund against an expense or reimbursable expense, or edits one: the refunded bill,
// then the account that receives the money, the time, the amount (empty: what is still
// refundable), the remark, the tags (while tags are on), the images and "Save". The presenter
// holds the rules; the page closes after a stored save and stays with its input after a failed
// one.
class RefundSubmitPage : public BasePage
{
    Q_OBJECT
public:
    // `db` null: the application's database; `userId` none: the user signed in to `session`.
    RefundSubmitPage(std::optional<Bill> source, std::optional<Bill> refund, UserSession &session,
        Database *db = nullptr, std::optional<QString> userId = std::nullopt,
        QWidget *parent = nullptr);
    ~RefundSubmitPage() override;

    // A new refund of `bill`: refused with a toast when nobody is signed in, for another
    // member's bill and for a type other than 0 and 5.
    static bool newRefund(QWidget *context, const Bill &bill, UserSession &session);
    // Edits a refund bill (type 20); any other type: "wrong refund bill type".
    static bool editRefund(QWidget *context, const Bill &bill, UserSession &session);

    RefundSubmitPresenter *presenter() const { return presenter_; }
    QLineEdit *amountField() const { return amount_; }
    QLineEdit *remarkField() const { return remark_; }
    QLabel *accountValue() const { return accountValue_; }
    QLabel *timeValue() const { return timeValue_; }
    ProcessButton *saveButton() const { return save_; }
    // The tag row and the names it shows (both none while tags are switched off).
    QWidget *tagsRow() const { return tagsRow_; }
    QLabel *tagsValue() const { return tagsValue_; }
    // The refunded bill's row, as the bill lists draw it (none while the bill is not loaded).
    BillListView *sourceList() const { return sourceList_; }

    void chooseAccount();
    void chooseTime();
    void switchImages();
    // Opens the tag selector with the page's tags; its choice replaces them.
    void chooseTags();
    void onSave();

protected:
    void onStart() override;
    void retranslate() override;
    void applyTheme() override;

private:
    void showSource();
    void showAccount();
    void showTime();
    void showTags();
    void openCurrencyDialog();

    RefundSubmitPresenter *presenter_;
    Database *db_;
    QString userId_;
    UserSession &session_;
    bool showTime_;
    NXAppBar *bar_;
    QVBoxLayout *sourceBox_;
    QWidget *sourceRow_ = nullptr;
    BillListView *sourceList_ = nullptr;
    QLabel *sourceTitle_;
    QLabel *infoTitle_;
    QLabel *accountTitle_;
    QLabel *accountValue_;
    QLabel *timeTitle_;
    QLabel *timeValue_;
    QLabel *amountTitle_;
    QLineEdit *amount_;
    QLabel *remarkTitle_;
    QLineEdit *remark_;
    // The tag row's pieces, made only while tags are switched on.
    QLabel *tagsTitle_ = nullptr;
    QLabel *tagsValue_ = nullptr;
    QWidget *tagsRow_ = nullptr;
    QLabel *imageTitle_;
    ImagePanelWidget *images_;
    ProcessButton *save_;
};
