#pragma once

#include "base/image/file_item.h"
#include "base/records/asset.h"
#include "base/records/category.h"
#include "base/records/tag.h"
#include "gui/kit/discard_leave_guard.h"
#include "gui/navigation/base_page.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class Database;
class ImagePanelWidget;
class InstallmentAmountsPresenter;
class InstallmentSubmitPresenter;
class NXSwitchWidget;
class OptionEditItem;
class ProcessButton;
class QLabel;
class QScrollArea;
class SelectTagsListTile;
class UserSession;

// A chooser row's value: the text (cut with an ellipsis) and an arrow, right-aligned, in the
// accent colour when something is chosen, else in the hint colour. Painted, so it follows the
// theme and a new value without being rebuilt.
class ChooserValue : public QWidget
{
    Q_OBJECT
public:
    explicit ChooserValue(bool arrow = true, QWidget *parent = nullptr);

    // `chosen` false: the text is a hint ("Please select").
    void setValue(const QString &text, bool chosen);
    QString text() const { return text_; }
    bool isChosen() const { return chosen_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    bool chosen_ = false;
    bool arrow_;
};

// The step indicator at the top of each wizard step: three numbered circles with their
// captions ("Information", "Bill Type", "Amount & Interest") between flexible space and joined by
// dividers; the current step in the accent colour, the others in the hint colour at 80 %.
class InstallmentStepIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit InstallmentStepIndicator(int step, QWidget *parent = nullptr);

    static QString caption(int item);
    // The colour of item `item` (0 to 2) on step `step`.
    static QColor itemColor(int item, int step);
    int step() const { return step_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int step_;
};

// Step 0: the plan's name and its credit card.
class InstallmentSubmitPage0 : public QWidget
{
    Q_OBJECT
public:
    InstallmentSubmitPage0(InstallmentSubmitPresenter &presenter, UserSession &session,
        Database *db, QWidget *parent = nullptr);

    OptionEditItem *nameField() const { return name_; }
    ChooserValue *accountValue() const { return accountValue_; }
    bool hasAccount() const { return account_.has_value(); }
    void setAccount(const std::optional<Asset> &account);
    void showAccountPicker();
    // "Next step".
    void next();

private:
    InstallmentSubmitPresenter &presenter_;
    UserSession &session_;
    Database *db_;
    OptionEditItem *name_;
    ChooserValue *accountValue_;
    std::optional<Asset> account_;
};

// Step 1: the category, bill mark, remark, tags and images of the plan's bills.
class InstallmentSubmitPage1 : public QWidget
{
    Q_OBJECT
public:
    InstallmentSubmitPage1(InstallmentSubmitPresenter &presenter, UserSession &session,
        Database *db, QWidget *parent = nullptr);

    OptionEditItem *remarkField() const { return remark_; }
    ChooserValue *categoryValue() const { return categoryValue_; }
    ImagePanelWidget *imagePanel() const { return images_; }
    void setCategory(const Category &category);
    // The book sheet, then the category sheet of the chosen book.
    void startCategoryChoice();
    void next();
    // The keys of the images that have a remote copy (an upload key, else an address).
    static QStringList remoteImageKeys(const QList<FileItemPtr> &items);

private:
    void showCategoryPicker(qint64 bookId);

    InstallmentSubmitPresenter &presenter_;
    UserSession &session_;
    Database *db_;
    ChooserValue *categoryValue_;
    OptionEditItem *remark_;
    ImagePanelWidget *images_;
    std::optional<Category> category_;
    int billFlag_ = 0;
    QList<Tag> tags_;
};

// Step 2: start date, amounts, periods, debt switches and rules, with their tips, the billing
// plan and Save.
class InstallmentSubmitPage2 : public QWidget
{
    Q_OBJECT
public:
    InstallmentSubmitPage2(InstallmentSubmitPresenter &presenter, UserSession &session,
        Database *db, QWidget *parent = nullptr);

    InstallmentAmountsPresenter *presenter() const { return amounts_; }
    OptionEditItem *principalField() const { return principal_; }
    OptionEditItem *periodsField() const { return periods_; }
    OptionEditItem *interestField() const { return interest_; }
    ChooserValue *startValue() const { return startValue_; }
    ChooserValue *executedValue() const { return executedValue_; }
    QLabel *principalTip() const { return principalTip_; }
    QLabel *interestTip() const { return interestTip_; }
    ChooserValue *feeTypeValue() const { return feeTypeValue_; }
    ChooserValue *leftTypeValue() const { return leftTypeValue_; }
    QWidget *feeInDebtRow() const { return feeInDebtRow_; }
    NXSwitchWidget *inDebtSwitch() const { return inDebtSwitch_; }
    NXSwitchWidget *feeInDebtSwitch() const { return feeInDebtSwitch_; }
    ProcessButton *previewButton() const { return preview_; }
    ProcessButton *saveButton() const { return save_; }

    void showStartPicker();
    void showFeeTypePicker();
    void showLeftTypePicker();
    void showExecutedExplanation();
    void preview();
    // Save: the checks, the confirmation, then the request.
    void save();

private:
    void refresh();
    QWidget *switchRow(const QString &title, const QString &help, NXSwitchWidget *&holder,
        bool value, std::function<void(bool)> onChanged);

    InstallmentSubmitPresenter &wizard_;
    // Holds the plan's card, whose currency the billing plan shows.
    Database *db_;
    InstallmentAmountsPresenter *amounts_;
    OptionEditItem *principal_;
    OptionEditItem *periods_;
    OptionEditItem *interest_;
    ChooserValue *startValue_;
    ChooserValue *executedValue_;
    QLabel *principalTip_;
    QLabel *interestTip_;
    ChooserValue *feeTypeValue_;
    ChooserValue *leftTypeValue_;
    QWidget *feeInDebtRow_;
    NXSwitchWidget *inDebtSwitch_ = nullptr;
    NXSwitchWidget *feeInDebtSwitch_ = nullptr;
    ProcessButton *preview_;
    ProcessButton *save_;
};

// The wizard that sets up an installment plan of a credit card in three steps shown one at a
// time under the step indicator; the last step saves the plan and closes the wizard. Leaving
// the page drops the plan, after asking once anything was entered
// (`InstallmentSubmitPresenter::hasWork`).
class InstallmentSubmitPage : public BasePage, public DiscardLeaveGuard
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database.
    explicit InstallmentSubmitPage(
        UserSession &session, Database *db = nullptr, QWidget *parent = nullptr);

    InstallmentSubmitPresenter *presenter() const { return presenter_; }
    // The view of the step shown.
    QWidget *stepView() const { return stepView_; }

    // LeaveGuard
    bool hasUnsavedWork() const override;

private:
    void showStep(int step);

    UserSession &session_;
    Database *db_;
    InstallmentSubmitPresenter *presenter_;
    QScrollArea *scroll_;
    QWidget *stepView_ = nullptr;
};
