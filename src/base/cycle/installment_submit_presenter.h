#pragma once

#include "base/records/asset.h"
#include "base/records/category.h"
#include "base/records/installment.h"
#include "base/records/tag.h"
#include "base/utils/state_holder.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// The installment wizard without its screens: the plan being set up and the step shown (0 the
// name and the card, 1 the category and the bill details, 2 the amounts, see
// `InstallmentAmountsPresenter`). Each step copies what it collected into the plan before the
// next one shows; there is no way back, and leaving the wizard drops the plan.
class InstallmentSubmitPresenter : public QObject
{
public:
    explicit InstallmentSubmitPresenter(QObject *parent = nullptr);

    // A new plan: fees spread evenly ("ave"), the remainder in the first period ("first").
    Installment plan;
    StateHolder<int> step { 0 };

    // Step 0's "Next step": the name (blanks around it dropped) and the credit card. The refusal
    // toast ("请输入名称", "请选择扣款账户"), empty when the step was accepted and step 1 shows.
    QString acceptNameAndAccount(const QString &name, const std::optional<Asset> &account);
    // Whether step 0 refused the name, so the view moves the focus into the name field.
    static bool isNameRefusal(const QString &refusal);

    // Whether leaving the wizard now drops work: past step 0 the plan holds what the steps
    // accepted; on step 0 a typed name (not blanks only) or a chosen card. Not while the plan is
    // being saved (`saving`), whose answer closes the wizard.
    bool hasWork(const QString &name, bool accountChosen, bool saving) const;

    // The remark step 1 starts with: the plan's remark when set, else its name.
    QString detailsRemark() const;
    // Step 1's "Next step". The refusal toast ("Please select a category", "Image is still
    // uploading"), empty when the step was accepted and step 2 shows. `imageKeys`: the keys of
    // the images that have a remote copy (none or empty: the plan has no images).
    QString acceptDetails(const std::optional<Category> &category, const QString &remark,
        const QStringList &imageKeys, bool imagesPrepared, int billFlag, const QList<Tag> &tags);
};

// The amounts step of the installment wizard on the wizard's plan: start date, principal,
// periods, interest, the two debt switches and the two rules; the tips that explain the split,
// the preview and the save.
//
// The view sets the field texts as they are typed and calls `changed()`; the presenter reads
// them (an unreadable number counts 0). Save shows only a second after the first preview opened
// (`previewed`), and never goes away again. The presenter is the step's own: its preview timer
// dies with it.
class InstallmentAmountsPresenter : public QObject
{
public:
    // `plan` outlives the presenter (the wizard's). `userId` "" when nobody is signed in;
    // `session` tells whether he still is when the server answers; `db` null: the application's
    // database. `withTimeOfDay`: the start is picked with its time.
    InstallmentAmountsPresenter(Installment &plan, QString userId, UserSession &session,
        bool withTimeOfDay, Database *db = nullptr, QObject *parent = nullptr);

    static constexpr int kPreviewDelayMs = 1000;

    QString principalText;
    QString periodsText;
    QString interestText;
    bool inDebt = true;
    bool feeInDebt = false;

    StateHolder<qint64> revision { 0 };
    StateHolder<bool> previewed { false };
    StateHolder<bool> saving { false };
    // Run after a successful save: the wizard closes.
    std::function<void()> onClose;

    const Installment &plan() const { return plan_; }
    bool withTimeOfDay() const { return withTimeOfDay_; }
    void changed() { revision.bump(); }

    // The fields read as numbers.
    int periods() const;
    double principal() const;
    double interest() const;

    const std::optional<QDateTime> &start() const { return start_; }
    void setStart(const QDateTime &start);
    // "2024-01-31", with " 10:30" when the time of day is picked; empty without a start.
    QString startText() const;
    // The periods already past (the plan's period dates before today, at most the periods).
    int executed() const;
    // The executed field: empty for 0.
    QString executedText() const;
    // The explanation of the executed periods; none without a start (the view toasts "Please
    // Select Start Date").
    std::optional<QString> executedExplanation() const;

    void setFeeType(const QString &feeType);
    void setLeftType(const QString &leftType);
    QString principalTip() const;
    QString interestTip() const;

    // The checks before the preview and the save; the first failure's toast, empty when the plan
    // has taken the step's values (amounts, periods, start, executed periods).
    QString precheck();
    // "Billing Plan": the checks (a failure is toasted, false); the first preview starts the
    // second after which Save shows. True: the view opens the plan sheet.
    bool preview();
    // Save before its confirmation: the checks (a failure is toasted, false).
    bool checkSave();
    // The confirmed save: the plan's user, debt settings and JSON form go to the server; on
    // success the wizard closes, on a refusal the step stays as it was. Ignored while saving.
    void save();

private:
    Installment &plan_;
    QString userId_;
    UserSession &session_;
    bool withTimeOfDay_;
    Database *db_;
    std::optional<QDateTime> start_;
    bool previewTimerStarted_ = false;
};
