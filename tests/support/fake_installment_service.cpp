/*
 * Answers the installment requests from an in-memory list of JSON plans, and books bills for them
 * when booking is on. A submitted plan enters the list with status 1; bookDueOf then turns its due
 * periods into bills and lowers the open "money" and "fee", until the last period or a prepayment
 * sets status -1 and zeroes both. Stored plans keep "data" as an object and the amounts submit
 * computes as numbers, and looseForm makes the looser copy that goes out in answers. Submitting,
 * changing and listing match plans by the request's "uid", so a user reaches only his own. Bills
 * go through booking_, which gives them their ids.
 */
#include "support/fake_installment_service.h"

#include "base/cycle/installment_utils.h"
#include "base/records/currency_extra.h"
#include "base/records/installment.h"
#include "base/utils/clock.h"

#include <QDateTime>

#include <cmath>
#include <cstdio>
#include <exception>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// Takes an amount sent as a number or as text: 12.5 and "12.5" both give 12.5. A missing key, a
// null or text that is no number gives 0, so callers that need a positive amount must check for
// it. The value passed in must be an object, since value() throws on anything else.
double number(const Json &object, const char *key)
{
    const Json value = object.value(key, Json());
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double read = QString::fromStdString(value.get<std::string>()).toDouble(&ok);
        return ok ? read : 0;
    }
    return 0;
}

// Parsing runs with exceptions off: malformed text gives a discarded value, for which is_object()
// is false. Callers must therefore test is_object() before reading any key.
Json parseValue(const FakeService::Request &request)
{
    return Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
}

// Keeps repeated subtraction from piling up binary fractions: 100 - 33.33 is stored as 66.67.
// Halves round away from zero.
double roundCents(double amount)
{
    return std::round(amount * 100) / 100;
}

// The plan read as the application reads it; none when it cannot be.
std::optional<Installment> readPlan(const Json &plan)
{
    try {
        // fromJson throws on fields of the wrong type; turning that into none lets one bad plan be
        // refused or passed over without ending the request.
        return Installment::fromJson(plan);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The conversion of a pre-payment under `key`; none when absent or not one.
std::optional<CurrencyExtra> conversionOf(const Json &values, const char *key)
{
    const Json value = values.value(key, Json());
    if (!value.is_object())
        return std::nullopt;
    try {
        return CurrencyExtra::fromJson(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The bill's tag ids and flag as the plan's details give them.
void markAsPlanned(Bill &bill, const InstallmentData &data)
{
    if (data.tags && !data.tags->isEmpty()) {
        // The next line dereferences the bill's extra, so this call has to come first and leave
        // one in place.
        bill.setFeeOrCoupon(0);
        bill.extra->tagIDs = data.tags;
    }
    if (data.billflag != 0)
        bill.setFlag(data.billflag);
}

} // namespace

FakeInstallmentService::FakeInstallmentService(FakeService &service)
    : service_(service)
{
    // The handlers capture this, so the object must stay alive and at the same address for as long
    // as the service can call them.
    service_.on(QStringLiteral("installment/list"),
        [this](const FakeService::Request &r) { return list(r); });
    service_.on(QStringLiteral("installment/submit"),
        [this](const FakeService::Request &r) { return submit(r); });
    service_.on(QStringLiteral("installment/config"),
        [this](const FakeService::Request &r) { return config(r); });
    service_.on(QStringLiteral("installment/prepay"),
        [this](const FakeService::Request &r) { return prepay(r); });
    service_.on(QStringLiteral("installment/delete"),
        [this](const FakeService::Request &r) { return remove(r); });
}

// Works on a copy, so the stored plan keeps its types. Amounts that are present become text and an
// object under "data" becomes a string of JSON; a reader has to parse "data" a second time.
Json FakeInstallmentService::looseForm(const Json &plan)
{
    Json out = fakeWithoutNulls(plan);
    for (const char *key : { "totalmoney", "totalfee", "money", "fee" }) {
        if (out.contains(key))
            out[key] = fakeAmountText(out[key]);
    }
    if (out.contains("data") && out["data"].is_object())
        out["data"] = fakeWithoutNulls(out["data"]).dump();
    return out;
}

// The next id is saved with the plans, so numbering goes on from there after restore, which reads
// the same "plans" key.
Json FakeInstallmentService::state() const
{
    return fakeRecordsState(plans, "plans", nextId_);
}

bool FakeInstallmentService::restore(const Json &state)
{
    return restoreFakeRecords(state, "plans", plans, nextId_, qint64(6000));
}

Json FakeInstallmentService::find(qint64 id) const
{
    return findFakeRecord(plans, id);
}

int FakeInstallmentService::countOnAsset(const QString &userId, qint64 assetId) const
{
    const std::string uid = userId.toStdString();
    int count = 0;
    for (const Json &plan : plans) {
        if (plan.value("userid", Json()) == uid && plan.value("assetid", Json()) == assetId)
            ++count;
    }
    return count;
}

// The code and message are captured by value, because the handler runs after this call has
// returned.
void FakeInstallmentService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

// With answerWithoutPlan set the plan is left out, while the booked bills are still passed on.
Json FakeInstallmentService::answer(const Json &plan, const QList<Json> &booked)
{
    return fakeAnswerWithBills(
        "install", answerWithoutPlan ? std::optional<Json>() : looseForm(plan), booked, nextBills);
}

// An empty userId books for the plans of all users. Plans are taken by reference because bookDueOf
// writes the new count and remainders back into them.
QList<Json> FakeInstallmentService::bookDue(const QString &userId)
{
    QList<Json> made;
    const std::string uid = userId.toStdString();
    for (Json &plan : plans) {
        if (userId.isEmpty() || plan.value("userid", Json()) == uid)
            made += bookDueOf(plan);
    }
    return made;
}

QList<Json> FakeInstallmentService::bookDueOf(Json &plan)
{
    // Ended plans have status -1, so they are never billed again.
    if (!booking_.isOn() || plan.value("status", 0) != 1)
        return {};
    const std::optional<Installment> read = readPlan(plan);
    if (!read || !read->startInSec)
        return {};
    const int periods = read->totalCount.value_or(0);
    const InstallmentData data = read->data.value_or(InstallmentData());
    // The count of periods already done is also the zero-based index of the next one: with 2 done,
    // the loop starts at index 2, the third period. Since the new count is stored below, calling
    // again does not book a period twice.
    int count = std::max(0, read->count.value_or(0));
    double money = number(plan, "money");
    double fee = number(plan, "fee");
    const qint64 now = Clock::nowSeconds();
    QList<Json> made;
    while (count < periods) {
        const QDateTime when = installmentPeriodTime(*read->startInSec, count);
        // Compares dates, not times, so a period due later today is already booked. The first
        // period after today ends the loop.
        if (when.date() > FakeBooking::today())
            break;
        const InstallmentSplit amounts = installmentPeriodAmounts(*read, count);
        Bill bill = generatePlanBill(when.toSecsSinceEpoch(), data.category, data.remark,
            amounts.first, amounts.second, std::nullopt);
        bill.id = booking_.freshId();
        bill.userid = read->userid;
        bill.assetid = read->assetid.value_or(-1);
        // The plain category id is used only when the plan's details hold no whole category, and
        // it must be set before fillCategory runs.
        if (!bill.category && data.cateid)
            bill.cateid = data.cateid;
        booking_.fillCategory(bill);
        bill.images = data.images;
        bill.packId = read->packId.value_or(-1);
        bill.platform = Bill::kPlatformInstallment;
        bill.createtime = now;
        bill.updatetime = now;
        markAsPlanned(bill, data);
        // The period's principal and interest are in the card's currency; a card in another
        // currency than the base carries their value in the base at the day's price, which the
        // totals count.
        bill.setCurrencyExtra(booking_.conversionOf(bill.userid, bill.assetid, bill.money));
        made.append(booking_.put(bill));
        // Takes the period's share off the open amount without going below zero: 66.67 less 33.33
        // leaves 33.34.
        money = std::max(0.0, roundCents(money - amounts.first));
        fee = std::max(0.0, roundCents(fee - amounts.second));
        ++count;
    }
    // With nothing due the plan stays untouched, its "updatetime" included.
    if (made.isEmpty())
        return made;
    plan["count"] = count;
    plan["money"] = money;
    plan["fee"] = fee;
    // After the last period the remainders are set to exactly zero, so cents left over from
    // rounding the shares do not stay open.
    if (count >= periods) {
        plan["status"] = -1;
        plan["money"] = 0.0;
        plan["fee"] = 0.0;
    }
    plan["updatetime"] = now;
    return made;
}

// Gives a pointer into the list, valid only until plans are added or removed. Another user's plan
// gives null just like an unknown id, so the callers answer 404 for both.
Json *FakeInstallmentService::findOwned(const FakeService::Request &request, qint64 id)
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    for (Json &plan : plans) {
        if (plan.value("id", Json()) == id && plan.value("userid", Json()) == uid)
            return &plan;
    }
    return nullptr;
}

Reply FakeInstallmentService::list(const FakeService::Request &request) const
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    // Starts as an array so that a user without plans gets an empty list, not null.
    Json list = Json::array();
    for (const Json &plan : plans) {
        if (plan.value("userid", Json()) == uid)
            list.push_back(looseForm(plan));
    }
    return Reply::ok(Json { { "list", list } });
}

Reply FakeInstallmentService::submit(const FakeService::Request &request)
{
    Json plan = parseValue(request);
    if (!plan.is_object() || !plan.contains("data") || !plan["data"].is_object())
        return Reply::error(400, QStringLiteral("bad installment"));
    if (plan.value("totalcount", 0) < 1 || number(plan, "totalmoney") <= 0)
        return Reply::error(400, QStringLiteral("bad installment amounts"));
    // Submitting only creates: a plan that already carries an integer id is refused, and the new
    // id is given below.
    if (plan.value("id", Json()).is_number_integer())
        return Reply::error(400, QStringLiteral("an installment cannot be changed"));
    const qint64 now = Clock::nowSeconds();
    const qint64 newId = nextId_++;
    plan["id"] = newId;
    // The pack id equals the plan's id; bookDueOf copies it to each bill, which ties the bills to
    // their plan.
    plan["packid"] = newId;
    plan["status"] = 1;
    plan["userid"] = request.field(QStringLiteral("uid")).toStdString();
    plan["money"] = number(plan, "totalmoney");
    plan["fee"] = number(plan, "totalfee");
    plan["createtime"] = now;
    plan["updatetime"] = now;
    // Without booking the plan is kept with its full totals open, whatever "count" it came with.
    if (!booking_.isOn()) {
        plans.append(plan);
        return Reply::ok(answer(plan));
    }
    // The periods the application counted as executed are done: the plan remains with the rest.
    const std::optional<Installment> read = readPlan(plan);
    if (!read)
        return Reply::error(400, QStringLiteral("bad installment"));
    const int periods = read->totalCount.value_or(0);
    // A count outside the plan is pulled into range: for 3 periods, 5 becomes 3 and -1 becomes 0.
    const int executed = std::clamp(read->count.value_or(0), 0, periods);
    double money = number(plan, "totalmoney");
    double fee = number(plan, "totalfee");
    // Lowers the open amounts for the executed periods without making bills for them. With 100 in
    // total, one executed period and a share of 33.33, 66.67 stays open.
    for (int i = 0; i < executed; ++i) {
        const InstallmentSplit amounts = installmentPeriodAmounts(*read, i);
        money = std::max(0.0, roundCents(money - amounts.first));
        fee = std::max(0.0, roundCents(fee - amounts.second));
    }
    plan["count"] = executed;
    plan["money"] = executed == periods ? 0.0 : money;
    plan["fee"] = executed == periods ? 0.0 : fee;
    if (executed == periods)
        plan["status"] = -1;
    // The plan is stored before booking, so that bookDueOf changes the stored copy and the answer
    // shows the state after booking.
    plans.append(plan);
    const QList<Json> booked = bookDueOf(plans.last());
    return Reply::ok(answer(plans.last(), booked));
}

Reply FakeInstallmentService::config(const FakeService::Request &request)
{
    Json *plan = findOwned(request, fakeFieldId(request, "did"));
    if (!plan)
        return Reply::error(404, QStringLiteral("no such installment"));
    const Json settings = parseValue(request);
    if (!settings.is_object())
        return Reply::error(400, QStringLiteral("bad settings"));
    (*plan)["incount"] = settings.value("incount", 1);
    // Both writing a key and erase need an object here; erase throws on null.
    if (!(*plan)["data"].is_object())
        (*plan)["data"] = Json::object();
    // The flag is either 1 or absent; any other number removes it.
    if (settings.value("feeincount", 0) == 1)
        (*plan)["data"]["feeincount"] = 1;
    else
        (*plan)["data"].erase("feeincount");
    (*plan)["updatetime"] = Clock::nowSeconds();
    return Reply::ok(answer(*plan));
}

Reply FakeInstallmentService::prepay(const FakeService::Request &request)
{
    const Json values = parseValue(request);
    // The plan's id comes inside the value as "dataid", not in the "did" field that config and
    // remove read.
    if (!values.is_object() || !values.value("dataid", Json()).is_number_integer())
        return Reply::error(400, QStringLiteral("bad prepayment"));
    Json *plan = findOwned(request, values["dataid"].get<qint64>());
    if (!plan)
        return Reply::error(404, QStringLiteral("no such installment"));
    if ((*plan).value("status", 0) != 1)
        return Reply::error(400, QStringLiteral("only a running installment can be prepaid"));
    QList<Json> booked;
    if (booking_.isOn()) {
        // The bills are built while the plan still holds its open "money", which the expense
        // needs. A refusal returns before anything is booked or changed, so the plan keeps
        // running.
        auto bills = prepaymentBills(*plan, values);
        if (auto *refusal = std::get_if<Reply>(&bills))
            return *refusal;
        for (const Bill &bill : std::get<QList<Bill>>(bills))
            booked.append(booking_.put(bill));
    }
    (*plan)["status"] = -1;
    (*plan)["money"] = 0.0;
    (*plan)["fee"] = 0.0;
    if (!(*plan)["data"].is_object())
        (*plan)["data"] = Json::object();
    (*plan)["data"]["prepay"] = values.value("time", Clock::nowSeconds());
    (*plan)["updatetime"] = Clock::nowSeconds();
    return Reply::ok(answer(*plan, booked));
}

// Checks the request and builds both bills without storing them or touching the plan; prepay does
// that once this succeeds. The result holds either the two bills or the refusal to send.
std::variant<QList<Bill>, Reply> FakeInstallmentService::prepaymentBills(
    const Json &planJson, const Json &values) const
{
    const std::optional<Installment> plan = readPlan(planJson);
    if (!plan)
        return Reply::error(400, QStringLiteral("bad installment"));
    const qint64 card = plan->assetid.value_or(-1);
    const Json from = values.value("fromid", Json());
    if (!from.is_number_integer() || from.get<qint64>() == card)
        return Reply::error(400, QStringLiteral("fromid must be another account than the card"));
    const qint64 fromId = from.get<qint64>();
    // The account is looked up only when a lookup function is set; otherwise any id other than the
    // card's is accepted.
    if (booking_.accountName && !booking_.accountName(plan->userid, fromId))
        return Reply::error(404, QStringLiteral("The account %1 was not found.").arg(fromId));
    const double amount = number(values, "money");
    const double charges = number(values, "fee");
    if (amount < 0 || charges < 0)
        return Reply::error(400, QStringLiteral("money and fee must not be negative"));
    // Fetched as Json first, because value() with a number as default throws when the key holds
    // null or text. Such values fall back to the current time; "bookid" and "remark" are read the
    // same way.
    const Json timeValue = values.value("time", Json());
    const qint64 time
        = timeValue.is_number_integer() ? timeValue.get<qint64>() : Clock::nowSeconds();
    const Json bookValue = values.value("bookid", Json());
    const qint64 book = bookValue.is_number_integer() ? bookValue.get<qint64>() : -1;
    const Json remarkValue = values.value("remark", Json());
    const QString remark = remarkValue.is_string()
        ? QString::fromStdString(remarkValue.get<std::string>()).trimmed()
        : QString();
    std::optional<QStringList> images;
    // Images stay unset unless a non-empty array came; entries that are not text are skipped.
    if (const Json keys = values.value("images", Json()); keys.is_array() && !keys.empty()) {
        images = QStringList();
        for (const Json &key : keys) {
            if (key.is_string())
                images->append(QString::fromStdString(key.get<std::string>()));
        }
    }
    const InstallmentData data = plan->data.value_or(InstallmentData());
    const QString cardName = booking_.nameOf(plan->userid, card).isEmpty()
        ? data.asset
        : booking_.nameOf(plan->userid, card);
    const qint64 now = Clock::nowSeconds();

    // The expense that closes the plan: what was not billed yet, on the card.
    const std::optional<CurrencyExtra> spend = conversionOf(values, "spendCurrency");
    // The amount is the plan's open principal, or the conversion's source value, not the request's
    // "money", which is what the repayment moves. With 66.67 open and 70 sent, the expense is
    // 66.67 and the repayment 70.
    Bill expense = Bill::newInstance(plan->userid, Bill::kTypeSpend, remark,
        spend ? spend->srcValue : plan->money, time, images);
    expense.id = booking_.freshId();
    expense.bookId = book;
    expense.assetid = card;
    expense.descinfo = cardName;
    if (data.category)
        expense.category = *data.category;
    // The id inside the whole category wins over the separate "cateid".
    expense.cateid = data.category && data.category->id ? data.category->id : data.cateid;
    booking_.fillCategory(expense);
    expense.packId = plan->packId.value_or(-1);
    expense.platform = Bill::kPlatformInstallment;
    expense.setFeeOrCoupon(0);
    expense.setCurrencyExtra(spend);
    expense.createtime = now;
    expense.updatetime = now;

    // The repayment of the card from the chosen account, its charges as the transfer fee: the
    // account gives the amount plus the charges, which a conversion's source amount already is.
    const std::optional<CurrencyExtra> transfer = conversionOf(values, "transferCurrency");
    Bill repayment
        = Bill::newInstance(plan->userid, Bill::kTypeCreditRepay, remark, amount, time, images);
    repayment.id = booking_.freshId();
    // Neither bill is stored yet when the second id is drawn, so a repeat of the first is possible
    // and is drawn again.
    while (repayment.id == expense.id)
        repayment.id = booking_.freshId();
    repayment.bookId = book;
    repayment.fromid = fromId;
    repayment.targetid = card;
    repayment.descinfo = booking_.nameOf(plan->userid, fromId) + QStringLiteral("->") + cardName;
    repayment.platform = Bill::kPlatformInstallment;
    repayment.setFeeOrCoupon(charges);
    repayment.setCurrencyExtra(transfer);
    repayment.createtime = now;
    repayment.updatetime = now;
    // The expense comes first, and prepay books and answers the bills in this order.
    return QList<Bill> { expense, repayment };
}

// Takes only the plan out of the list; no bill is touched here. Returning right after removeAt
// means the shifted indexes are not used.
Reply FakeInstallmentService::remove(const FakeService::Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (plans[i].value("id", Json()) == id && plans[i].value("userid", Json()) == uid) {
            plans.removeAt(i);
            return Reply::ok(Json());
        }
    }
    return Reply::error(404, QStringLiteral("no such installment"));
}
