#pragma once

#include "base/asset/submit_loan_presenter.h"
#include "base/book/user_session.h"
#include "base/records/book.h"
#include "gui/navigation/base_page.h"

#include <QDate>

class Database;
class ImagePanelWidget;
class NXAppBar;
class NXSwitchWidget;
class OptionEditItem;
class OptionItem;
class ProcessButton;
class QLabel;

// The page on which a debt (sub-type 51) or loan (52) is created, or an existing one's name,
// dates and counted flag edited: name, amount, remark, images, book and money account (these
// four only when creating), loan date, repayment date, the counted switch and Save. The checks
// and the submission are SubmitLoanPresenterImpl's; the page closes once the server stored it.
class SubmitLoanPage : public BasePage
{
    Q_OBJECT
public:
    // `assetSType` when creating, `editAsset` when editing. `userId` empty: the user signed in to
    // `session`; `db` null: the application's database. The book starts as the session's current
    // book.
    SubmitLoanPage(int assetSType, std::optional<Asset> editAsset, UserSession &session,
        Database *db = nullptr, QString userId = QString(), QWidget *parent = nullptr);
    ~SubmitLoanPage() override;

    // Opens the page: a dialog on the desktop layout, else a page of its own.
    static SubmitLoanPage *show(QWidget *context, int assetSType, UserSession &session,
        std::optional<Asset> editAsset = std::nullopt);

    bool isEdit() const { return edit_.has_value(); }
    bool isDebt() const { return (edit_ ? edit_->stype : assetSType_) == Asset::kSubTypeDebt; }
    NXAppBar *appBar() const { return bar_; }
    OptionEditItem *nameItem() const { return name_; }
    OptionEditItem *amountItem() const { return amount_; }
    OptionEditItem *remarkItem() const { return remark_; }
    OptionItem *accountRow() const { return accountRow_; }
    QLabel *loanDateLabel() const { return loanDateValue_; }
    QLabel *payDateLabel() const { return payDateValue_; }
    NXSwitchWidget *countSwitch() const { return count_; }
    ProcessButton *saveButton() const { return save_; }
    SubmitLoanPresenterImpl *presenter() const { return presenter_; }

    void setBook(const Book &book);
    void setMoneyAccount(const std::optional<Asset> &account);
    void setLoanDate(const QDate &date);
    void setPayDate(const QDate &date);
    void onSave();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    // The presenter's submission ended: closes the page once stored, else enables Save again.
    void onSubmit(bool success);
    void refresh();
    void openBookSheet();
    void openAccountSheet();
    void openDateSheet(bool loanDate);
    void toggleImages();

    Database *db_;
    UserSession &session_;
    QString userId_;
    int assetSType_;
    std::optional<Asset> edit_;
    SubmitLoanPresenterImpl *presenter_;
    Book book_;
    std::optional<Asset> account_;
    QDate loanDate_;
    QDate payDate_;
    bool incount_ = true;

    NXAppBar *bar_;
    OptionEditItem *name_ = nullptr;
    OptionEditItem *amount_ = nullptr;
    OptionEditItem *remark_ = nullptr;
    OptionItem *imageRow_ = nullptr;
    ImagePanelWidget *images_ = nullptr;
    OptionItem *bookRow_ = nullptr;
    QLabel *bookValue_ = nullptr;
    OptionItem *accountRow_ = nullptr;
    QLabel *accountValue_ = nullptr;
    OptionItem *loanDateRow_ = nullptr;
    QLabel *loanDateValue_ = nullptr;
    OptionItem *payDateRow_ = nullptr;
    QLabel *payDateValue_ = nullptr;
    OptionItem *countRow_ = nullptr;
    NXSwitchWidget *count_ = nullptr;
    ProcessButton *save_ = nullptr;
};
