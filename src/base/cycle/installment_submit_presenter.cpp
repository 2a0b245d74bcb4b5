/*
 * Drives an installment plan from its name to its submission, returning each refusal as a text for
 * the view, with an empty text meaning accepted. The first class fills the plan with the name,
 * account and bill details, and raises `step` once a step's checks have passed. The second holds a
 * reference to a plan and parses the typed amounts afresh on each read, so the tips and the
 * executed count follow the fields without a cache. Preview and save both run `precheck()`, which
 * copies the amounts into the plan before `save()` submits it.
 */
#include "base/cycle/installment_submit_presenter.h"

#include "base/cycle/installment_service.h"
#include "base/cycle/installment_utils.h"
#include "base/intl/s.h"
#include "base/utils/date_utils.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

InstallmentSubmitPresenter::InstallmentSubmitPresenter(QObject *parent)
    : QObject(parent)
    , plan(Installment::newInstance())
{ }

QString InstallmentSubmitPresenter::acceptNameAndAccount(
    const QString &name, const std::optional<Asset> &account)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return S::current().installment_name_empty();
    if (!account)
        return S::current().installment_account_empty();
    // Both checks come before the first write, so a refused step leaves the plan and `step` as
    // they were.
    plan.name = trimmed;
    plan.assetid = account->assetId;
    step.set(1);
    return QString();
}

bool InstallmentSubmitPresenter::hasWork(const QString &name, bool accountChosen, bool saving) const
{
    if (saving)
        return false;
    return step.get() > 0 || !name.trimmed().isEmpty() || accountChosen;
}

bool InstallmentSubmitPresenter::isNameRefusal(const QString &refusal)
{
    return refusal == S::current().installment_name_empty();
}

QString InstallmentSubmitPresenter::detailsRemark() const
{
    if (plan.data && !plan.data->remark.isEmpty())
        return plan.data->remark;
    return plan.name;
}

QString InstallmentSubmitPresenter::acceptDetails(const std::optional<Category> &category,
    const QString &remark, const QStringList &imageKeys, bool imagesPrepared, int billFlag,
    const QList<Tag> &tags)
{
    const S &s = S::current();
    if (!category)
        return s.error_no_category();
    if (!imagesPrepared)
        return s.bill_image_is_uploading();
    // Data already in the plan is updated in place, so fields this step does not set, such as the
    // fee and remainder rules, survive.
    InstallmentData &data = plan.data ? *plan.data : plan.data.emplace();
    data.category = category;
    data.cateid = category->id.value_or(-1);
    data.remark = remark;
    data.billflag = billFlag;
    data.tagList = tags;
    // An empty selection clears the optional instead of storing an empty list; the images below
    // follow the same rule.
    if (tags.isEmpty()) {
        data.tags.reset();
    } else {
        QStringList ids;
        for (const Tag &tag : tags)
            ids << tag.id;
        data.tags = ids;
    }
    if (imageKeys.isEmpty())
        data.images.reset();
    else
        data.images = imageKeys;
    step.set(2);
    return QString();
}

InstallmentAmountsPresenter::InstallmentAmountsPresenter(Installment &plan, QString userId,
    UserSession &session, bool withTimeOfDay, Database *db, QObject *parent)
    : QObject(parent)
    , plan_(plan)
    , userId_(std::move(userId))
    , session_(session)
    , withTimeOfDay_(withTimeOfDay)
    , db_(db)
{
    // The rule setters, the tips and `save()` dereference the plan's data without a test, so it
    // has to exist from here on.
    if (!plan_.data)
        plan_.data.emplace();
}

int InstallmentAmountsPresenter::periods() const
{
    bool ok = false;
    // The whole text must be an integer: " 12 " gives 12, while "12.5" or an empty field gives 0,
    // which `precheck()` refuses.
    const int count = periodsText.trimmed().toInt(&ok);
    return ok ? count : 0;
}

double InstallmentAmountsPresenter::principal() const
{
    return NXMoneyFormatter::string2Double(principalText.trimmed());
}

double InstallmentAmountsPresenter::interest() const
{
    return NXMoneyFormatter::string2Double(interestText.trimmed());
}

void InstallmentAmountsPresenter::setStart(const QDateTime &start)
{
    start_ = withTimeOfDay_ ? start : QDateTime(start.date(), QTime(0, 0));
    changed();
}

QString InstallmentAmountsPresenter::startText() const
{
    if (!start_)
        return QString();
    return withTimeOfDay_ ? time2DateTimeNoSecond(secondsOf(*start_)) : format2Date(*start_);
}

int InstallmentAmountsPresenter::executed() const
{
    if (!start_)
        return 0;
    // With no readable periods the count passed is 0, which sets no cap: a start three months back
    // then counts the monthly dates before today instead of giving 0.
    return getInstallmentExecutedCount(secondsOf(*start_), periods());
}

QString InstallmentAmountsPresenter::executedText() const
{
    const int count = executed();
    return count < 1 ? QString() : QString::number(count);
}

std::optional<QString> InstallmentAmountsPresenter::executedExplanation() const
{
    if (!start_)
        return std::nullopt;
    const S &s = S::current();
    return s.installment_has_count_hint_prefix() + u' ' + format2Date(*start_) + s.common_comma()
        + s.installment_has_count_hint_suffix() + u' ' + QString::number(executed());
}

void InstallmentAmountsPresenter::setFeeType(const QString &feeType)
{
    plan_.data->feetype = feeType;
    changed();
}

void InstallmentAmountsPresenter::setLeftType(const QString &leftType)
{
    plan_.data->lefttype = leftType;
    changed();
}

QString InstallmentAmountsPresenter::principalTip() const
{
    return installmentPrincipalTip(principal(), periods(), plan_.data->lefttype);
}

QString InstallmentAmountsPresenter::interestTip() const
{
    return installmentInterestTip(interest(), periods(), plan_.data->feetype, plan_.data->lefttype);
}

QString InstallmentAmountsPresenter::precheck()
{
    if (!start_)
        return S::current().common_select_start_date();
    const double money = principal();
    if (!(money > 0))
        return S::current().installment_principal_empty();
    plan_.totalMoney = money;
    const int count = periods();
    if (count <= 0)
        return S::current().installment_periods_empty();
    plan_.totalCount = count;
    plan_.startInSec = secondsOf(*start_);
    plan_.count = executed();
    // Interest typed in other separators ("10,50" where the decimal separator is a point) is
    // refused: read as 0 it would record a plan without its interest.
    const QString feeText = interestText.trimmed();
    if (!feeText.isEmpty() && !NXMoneyFormatter::readDecimal(feeText, -1))
        return S::current().installment_pre_pay_wrong_fee();
    const double fee = interest();
    if (fee >= 0)
        plan_.totalFee = fee;
    return QString();
}

bool InstallmentAmountsPresenter::preview()
{
    const QString refusal = precheck();
    if (!refusal.isEmpty()) {
        toast(refusal);
        return false;
    }
    // `previewed` turns true a second late, so the second flag covers the gap and keeps repeated
    // previews from starting more timers.
    if (!previewed.get() && !previewTimerStarted_) {
        previewTimerStarted_ = true;
        Timers::singleShot(kPreviewDelayMs, this, [this] { previewed.set(true); });
    }
    return true;
}

bool InstallmentAmountsPresenter::checkSave()
{
    const QString refusal = precheck();
    if (!refusal.isEmpty()) {
        toast(refusal);
        return false;
    }
    return true;
}

void InstallmentAmountsPresenter::save()
{
    // Running the checks again takes over any edit made since the last one, because they also
    // refresh the plan's amounts. Testing `saving` first keeps a repeated call from submitting
    // twice or showing a toast.
    if (saving.get() || !checkSave())
        return;
    plan_.userid = userId_;
    plan_.inCount = inDebt ? 1 : 0;
    // Interest counts as debt only together with the principal: with `inDebt` off, `feeInDebt` has
    // no effect.
    plan_.data->setIsFeeInCount(inDebt && feeInDebt);
    saving.set(true);
    // `saving` drops on both outcomes so the step can be submitted again; an answer without a
    // stored plan keeps it open.
    whenDone(
        InstallmentService::submit(session_, db_, userId_, plan_), this,
        [this](const std::optional<Installment> &stored) {
            saving.set(false);
            if (stored && onClose)
                onClose();
        },
        [this](const TaskFailure &) { saving.set(false); });
}
