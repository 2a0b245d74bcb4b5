#pragma once

#include "base/bill/bill_editor_model.h"
#include "base/book/user_session.h"
#include "gui/kit/discard_leave_guard.h"
#include "gui/navigation/base_page.h"

#include <QList>
#include <QPointer>

#include <memory>

class AddBillActionChip;
class AddBillChoiceChip;
class CalculatePanelWidget;
class ChooseCategoryPage;
class CurrencyChooseWidget;
class ImagePanelWidget;
class NXAppBar;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QScrollArea;
class QStackedWidget;
class SubmitBillTabWidget;
class TransferPage;

// The bill editor: a page that binds the widgets to BillEditorModel and holds no rule of its
// own. Top to bottom: the app bar (the tabs of the bill kinds, `SubmitBillTabWidget`, for a new
// bill, "Edit" or "Copy bill" otherwise; the add-category action), the page of the current tab
// (the category grid of expenses or incomes, or the transfer tab), the remark-and-amount row (the
// tags chip, the remark, the amount, the currency chip) with the fee and coupon panel sliding in
// over it, the chip row (account, book, date, reimbursement, images, fee, coupon, bill mark;
// dragged sideways with the mouse) and the keypad, which the image panel covers while it is
// open.
//
// Keys: an application event filter hands every key pressed inside the editor's body to the
// keypad, unless the remark field was the last of the body's widgets to take the focus (Enter
// still saves from there, as it does everywhere in the editor); the body takes the focus back
// when a sheet or dialog closes. Escape, wherever the focus is in the page, leaves it as the
// app bar's close button does (`requestCloseRoute`, which asks the page's leave guards first).
//
// Leaving with what the user entered unsaved (`BillEditorModel::hasUnsavedWork`) asks first
// whether to keep editing or discard it; an entry unchanged since it opened closes at once.
class SubmitBillPage : public BasePage, public BillEditorDialogs, public DiscardLeaveGuard
{
    Q_OBJECT
public:
    // `session`: whom adding a category or images asks to be signed in. `env` none: the running
    // session's (BillEditorEnv::of).
    SubmitBillPage(BillEditorArgs args, UserSession &session,
        std::optional<BillEditorEnv> env = std::nullopt, QWidget *parent = nullptr);
    ~SubmitBillPage() override;

    BillEditorModel &model() const { return *model_; }

    // Views (tests and screenshots).
    NXAppBar *appBar() const { return bar_; }
    SubmitBillTabWidget *tabBar() const { return tabs_; }
    QStringList tabTitles() const { return titles_; }
    QWidget *currentTabPage() const;
    ChooseCategoryPage *categoryPage(int type) const;
    TransferPage *transferPage() const { return transfer_; }
    QWidget *body() const { return body_; }
    QLineEdit *remarkField() const { return remark_; }
    QLabel *amountLabel() const { return amount_; }
    QWidget *feePanel() const { return feePanel_; }
    // The fee and coupon panel's slide in (from two row heights below) and out, 300 ms.
    QPropertyAnimation *feePanelSlide() const { return feeSlide_; }
    QLabel *feePanelText() const { return feeText_; }
    QLabel *feePanelHint() const { return feeHint_; }
    CalculatePanelWidget *keypad() const { return keypad_; }
    ImagePanelWidget *imagePanel() const { return imagePanel_; }
    QWidget *addCategoryAction() const { return addCate_; }
    AddBillActionChip *assetChip() const { return assetChip_; }
    AddBillActionChip *bookChip() const { return bookChip_; }
    AddBillActionChip *dateChip() const { return dateChip_; }
    AddBillChoiceChip *baoxiaoChip() const { return baoxiaoChip_; }
    AddBillActionChip *imageChip() const { return imageChip_; }
    AddBillActionChip *feeChip() const { return feeChip_; }
    AddBillActionChip *couponChip() const { return couponChip_; }
    AddBillActionChip *billFlagChip() const { return flagChip_; }
    AddBillActionChip *tagsChip() const { return tagsChip_; }
    CurrencyChooseWidget *currencyChip() const { return currencyChip_; }
    QScrollArea *chipRow() const { return chipScroll_; }

    // The chips' and rows' actions.
    void onClick();
    void switchImage();
    void showDatePicker();
    void showChooseAssetSheet();
    void showChooseBookSheet();
    void openBillFlagDialog();
    void openTagsDialog();
    void onAddCategory();
    // The empty category tab's action: the category editor for a new first-level category of
    // kind `type` (0 expense, 1 income) in the editor's book; signed out, the sign-in hint.
    void addFirstCategory(int type);
    void selectTab(int index);

    // BillEditorDialogs
    void showCurrencyConvert(int billType, const std::optional<Asset> &asset,
        const CurrencyValues &values,
        std::function<void(const CurrencyValues &)> onConfirm) override;
    void chooseCurrency(std::function<void(const QString &symbol)> onPicked) override;
    void showCouponTips() override;
    void showHuanKuanTips() override;
    void closePage() override;
    std::optional<ImagePanelItems> imagePanelItems() const override;

    // LeaveGuard
    bool hasUnsavedWork() const override { return model_->hasUnsavedWork(); }

protected:
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setupTitles();
    int firstPage() const;
    QWidget *buildPage(int index);
    void showPage(int index);
    int typeOfPage(int index) const;
    QWidget *buildMoneyRow();
    QWidget *buildChipRow();
    void hideSoftKeyboard();
    void scrollChipsLayout(QWidget *chip, bool expanding);
    void onFocusChanged(QWidget *old, QWidget *now);
    void refreshChips();
    void refreshMoneyRow();
    void slideFeePanel(bool show);
    void refreshTabColor();

    UserSession &session_;
    std::unique_ptr<BillEditorModel> model_;
    bool newMode_;
    QStringList titles_;
    QList<int> pageKinds_; // per tab: 0 expense categories, 1 income categories, 2 transfer
    QList<QWidget *> pages_;
    int firstPage_ = 0; // the tab shown as the page starts
    NXAppBar *bar_;
    SubmitBillTabWidget *tabs_ = nullptr;
    QWidget *addCate_;
    QWidget *body_;
    QStackedWidget *stack_;
    TransferPage *transfer_ = nullptr;
    QWidget *remarkRow_ = nullptr;
    QWidget *moneyRow_ = nullptr;
    AddBillActionChip *tagsChip_ = nullptr;
    QLineEdit *remark_ = nullptr;
    QLabel *amount_ = nullptr;
    CurrencyChooseWidget *currencyChip_ = nullptr;
    QWidget *feePanel_ = nullptr;
    QPropertyAnimation *feeSlide_ = nullptr;
    bool feePanelShown_ = false;
    QLabel *feeTitle_ = nullptr;
    QLabel *feeHint_ = nullptr;
    QLabel *feeText_ = nullptr;
    QScrollArea *chipScroll_ = nullptr;
    AddBillActionChip *assetChip_ = nullptr;
    AddBillActionChip *bookChip_ = nullptr;
    AddBillActionChip *dateChip_ = nullptr;
    AddBillChoiceChip *baoxiaoChip_ = nullptr;
    AddBillActionChip *imageChip_ = nullptr;
    AddBillActionChip *feeChip_ = nullptr;
    AddBillActionChip *couponChip_ = nullptr;
    AddBillActionChip *flagChip_ = nullptr;
    QStackedWidget *bottom_;
    CalculatePanelWidget *keypad_;
    ImagePanelWidget *imagePanel_ = nullptr;
    bool baoxiaoEnabled_ = false;
    bool billFlagOn_ = true;
    bool multiCurrency_ = false;
    bool remarkFocused_ = false;
    QMetaObject::Connection focusConnection_;
};
