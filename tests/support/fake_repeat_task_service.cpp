/*
 * Keeps repeat tasks as JSON records and answers the four repeat_task paths from them, changing
 * the stored copy before the answer is built. When booking is on, submit and toggle send the
 * changed task through bookDueOf, which walks the days not yet looked at, stores one bill for each
 * day the rule names and writes the new count, status and last day back into the record. bookDue
 * does the same from outside a request. The stored record stays in server form; what goes to the
 * client is a copy put through looseForm. The bookkeeping member "checkedto" ties the calls
 * together: it keeps a day from being booked twice.
 */
#include "support/fake_repeat_task_service.h"

#include "base/cycle/repeat_task_utils.h"
#include "base/records/repeat_task.h"
#include "base/utils/clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QTime>

#include <cstdio>
#include <exception>

using Json = FakeService::Json;
using Reply = FakeService::Reply;

namespace {

// A whole number written as text becomes that number, as the service stores rule values.
Json looseValue(const Json &value)
{
    // Only texts of one to nine digits are turned: "15" becomes 15, while "", "-1" and "2-29" stay
    // texts. Nine digits still fit an int; ten might not, and std::stoi would throw.
    if (!value.is_string())
        return value;
    const std::string &text = value.get_ref<const std::string &>();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos
        || text.size() > 9)
        return value;
    return std::stoi(text);
}

// Where the area notes the last day it looked at (kept with the task, never answered).
constexpr auto kCheckedTo = "checkedto";
// The most days one look goes through (a data file left for years).
constexpr int kMostDays = 3660;

// Whether the rule of a task started on `start` names `day`.
bool namesDay(const RepeatConfig &rule, const QDate &start, const QDate &day)
{
    // A rule type that matches none of these branches names no day, so such a task makes no bills.
    if (rule.type == QLatin1String("day"))
        return true;
    if (rule.type == QLatin1String("week"))
        return repeatrule::weekDays(rule.value).contains(day.dayOfWeek());
    if (rule.type == QLatin1String("month")) {
        // The value 32 stands for the last day of the month: it names 30 April and 28 February,
        // whereas 31 names no day at all in April.
        const QList<int> days = repeatrule::monthDays(rule.value);
        return days.contains(day.day()) || (days.contains(32) && day.day() == day.daysInMonth());
    }
    if (rule.type == QLatin1String("year"))
        return repeatrule::yearDates(rule.value).contains(QPair<int, int>(day.month(), day.day()));
    if (rule.type == QLatin1String("bystep")) {
        // Counted from the start day, which is itself a hit (0 days on): a start on 1 March with
        // step 3 names 1, 4 and 7 March. The test for a step above 0 also keeps the modulo from
        // dividing by zero.
        const std::optional<int> step = repeatrule::step(rule.value);
        return step && *step > 0 && start.daysTo(day) % *step == 0;
    }
    return false;
}

// The task's time of day ("H:m"); midnight when it has none that reads.
QTime timeOfDay(const QString &text)
{
    // Needs exactly two parts: "8:05" gives 08:05, while "8:05:30" and the out-of-range "25:00"
    // give midnight.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return QTime(0, 0);
    const QTime time(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
    return time.isValid() ? time : QTime(0, 0);
}

// Turns an exception from fromJson into an empty result, so one stored task that doesn't read is
// passed over by bookDueOf and the request is still answered.
std::optional<RepeatTask> readTask(const Json &task)
{
    try {
        return RepeatTask::fromJson(task);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

// The handlers hold this object's address, so it has to live as long as the service can still be
// asked for these paths.
FakeRepeatTaskService::FakeRepeatTaskService(FakeService &service)
    : service_(service)
{
    service_.on(QStringLiteral("repeat_task/list"),
        [this](const FakeService::Request &r) { return list(r); });
    service_.on(QStringLiteral("repeat_task/submit"),
        [this](const FakeService::Request &r) { return submit(r); });
    service_.on(QStringLiteral("repeat_task/toggle"),
        [this](const FakeService::Request &r) { return toggle(r); });
    service_.on(QStringLiteral("repeat_task/delete"),
        [this](const FakeService::Request &r) { return remove(r); });
}

// Works on copies, so the stored task keeps "data" as an object and its amounts as numbers. The
// members of "data" must be changed before the dump, since afterwards it is one text. Nulls go
// from the task and from "data" themselves, not from objects nested deeper.
Json FakeRepeatTaskService::looseForm(const Json &task)
{
    Json out = fakeWithoutNulls(task);
    out.erase(kCheckedTo);
    if (out.contains("data") && out["data"].is_object()) {
        Json data = fakeWithoutNulls(out["data"]);
        if (data.contains("money"))
            data["money"] = fakeAmountText(data["money"]);
        if (data.contains("fee"))
            data["fee"] = fakeAmountText(data["fee"]);
        if (data.contains("repeat") && data["repeat"].is_object()
            && data["repeat"].contains("value") && data["repeat"]["value"].is_array()) {
            for (Json &value : data["repeat"]["value"])
                value = looseValue(value);
        }
        out["data"] = data.dump();
    }
    return out;
}

// "checkedto" is saved with the tasks, so a restored task doesn't run again the days it had
// already been through.
Json FakeRepeatTaskService::state() const
{
    return fakeRecordsState(tasks, "tasks", nextId_);
}

// The 5000 is the next id when the state carries no "nextId".
bool FakeRepeatTaskService::restore(const Json &state)
{
    return restoreFakeRecords(state, "tasks", tasks, nextId_, qint64(5000));
}

Json FakeRepeatTaskService::find(qint64 id) const
{
    return findFakeRecord(tasks, id);
}

// Takes the place of the area's own handler for the path: the request no longer reaches the stored
// tasks, and bills queued in nextBills stay queued.
void FakeRepeatTaskService::failWith(const QString &path, int ec, const QString &em)
{
    service_.on(path, [ec, em](const FakeService::Request &) { return Reply::error(ec, em); });
}

// An empty optional leaves "task" out altogether, where a null Json would send it as null. The
// bills are answered, and the queue emptied, in both cases.
Json FakeRepeatTaskService::answer(const Json &task, const QList<Json> &booked)
{
    return fakeAnswerWithBills(
        "task", answerWithoutTask ? std::optional<Json>() : looseForm(task), booked, nextBills);
}

// Goes through the stored tasks by reference, because bookDueOf writes the count, status and last
// day back. A second call on the same day adds nothing for a task already looked at up to today.
QList<Json> FakeRepeatTaskService::bookDue(const QString &userId)
{
    QList<Json> made;
    const std::string uid = userId.toStdString();
    for (Json &task : tasks) {
        if (userId.isEmpty() || task.value("userid", Json()) == uid)
            made += bookDueOf(task);
    }
    return made;
}

// Runs one task from the day after "checkedto", or from its start, up to today. With a daily rule
// started on 1 March, no end in the way and today 3 March, it makes three bills, sets the count to
// 3 and notes 3 March; the next call begins at 4 March, which is past today, and makes none. A
// task that is not running, doesn't read or has no start date is left untouched.
QList<Json> FakeRepeatTaskService::bookDueOf(Json &task)
{
    if (!booking_.isOn() || task.value("status", 0) != 1)
        return {};
    const std::optional<RepeatTask> read = readTask(task);
    if (!read || !read->data)
        return {};
    const RepeatTaskData &data = *read->data;
    const std::optional<QDate> start = repeatrule::parseDate(data.start);
    if (!start)
        return {};
    // The later of the start and the day after the last look wins. Moving the start back in an
    // edit therefore doesn't book days already passed, and moving it forward delays the next run.
    QDate day = *start;
    const Json checked = task.value(kCheckedTo, Json());
    if (checked.is_string()) {
        if (const std::optional<QDate> last
            = repeatrule::parseDate(QString::fromStdString(checked.get<std::string>())))
            day = std::max(day, last->addDays(1));
    }
    // Less one because the first day counts too, so one look covers at most 3660 days.
    const QDate last = std::min(FakeBooking::today(), day.addDays(kMostDays - 1));
    const QTime time = timeOfDay(data.time);
    const qint64 now = Clock::nowSeconds();
    const bool transfer = read->type == Bill::kTypeTransfer || read->type == Bill::kTypeCreditRepay;
    int count = std::max(0, read->count.value_or(0));
    QList<Json> made;
    // The end is asked with the runs made so far, for days the rule doesn't name as well, and the
    // first refusal stops the walk.
    for (; day <= last && repeatEndAllows(data.end, count, day); day = day.addDays(1)) {
        if (!namesDay(data.repeat, *start, day))
            continue;
        // Today's bill is made as soon as the day is looked at, even if the task's time of day is
        // still to come; its time may then lie after its createtime.
        Bill bill = Bill::newInstance(read->userId, read->type, data.remark, data.money,
            QDateTime(day, time).toSecsSinceEpoch(), data.images);
        bill.id = booking_.freshId();
        bill.bookId = data.bookId.value_or(-1);
        if (transfer) {
            bill.fromid = data.fromid.value_or(-1);
            bill.targetid = data.targetid.value_or(-1);
            bill.descinfo = booking_.nameOf(read->userId, bill.fromid) + QStringLiteral("->")
                + booking_.nameOf(read->userId, bill.targetid);
            // Between accounts of other currencies than the base: converted at the day's prices.
            bill.setCurrencyExtra(booking_.transferConversionOf(
                read->userId, bill.fromid, bill.targetid, data.money));
        } else {
            // For an expense or income the data's "fromid" is the bill's one account and goes into
            // assetid, not into the transfer's fromid.
            bill.assetid = data.fromid.value_or(-1);
            bill.descinfo = booking_.nameOf(read->userId, bill.assetid);
            if (data.category)
                bill.category = *data.category;
            bill.cateid = data.cateid;
            booking_.fillCategory(bill);
            // An account in another currency than the base: converted at the day's price.
            bill.setCurrencyExtra(booking_.conversionOf(read->userId, bill.assetid, data.money));
        }
        if (data.fee != 0)
            bill.setFeeOrCoupon(data.fee);
        // The tags go into the bill's extra, which has to exist before it is dereferenced;
        // setFeeOrCoupon runs first here even for a fee of 0, which the test above skips.
        if (data.tags && !data.tags->isEmpty()) {
            bill.setFeeOrCoupon(data.fee);
            bill.extra->tagIDs = data.tags;
        }
        if (data.billflag != 0)
            bill.setFlag(data.billflag);
        bill.packId = read->packId.value_or(-1);
        bill.platform = Bill::kPlatformRepeatV2;
        bill.createtime = now;
        bill.updatetime = now;
        made.append(booking_.put(bill));
        ++count;
    }
    // After a full walk to today, day is tomorrow and today is noted; if the end refused 10 May,
    // day is still 10 May and 9 May is noted. The cap at today matters for a start in the future:
    // with today 12 May and a start on 20 May it notes 12 May, not 19 May, so an edit that brings
    // the start forward to 15 May still gets its runs.
    task[kCheckedTo]
        = repeatrule::formatDate(std::min(day.addDays(-1), FakeBooking::today())).toStdString();
    if (!made.isEmpty()) {
        task["count"] = count;
        task["updatetime"] = now;
    }
    // Done once the end lets no later day run.
    if (!repeatEndAllows(data.end, count, std::max(day, FakeBooking::today().addDays(1))))
        task["status"] = -1;
    return made;
}

// Suspended and completed tasks are listed too; only the owner is compared. A task without
// "userid" compares as null and belongs to nobody's list.
Reply FakeRepeatTaskService::list(const FakeService::Request &request) const
{
    const std::string uid = request.field(QStringLiteral("uid")).toStdString();
    Json list = Json::array();
    for (const Json &task : tasks) {
        if (task.value("userid", Json()) == uid)
            list.push_back(looseForm(task));
    }
    return Reply::ok(Json { { "list", list } });
}

// An integer "id" means a change to a stored task, and an unknown one is refused rather than
// added. Without one the task is new.
Reply FakeRepeatTaskService::submit(const FakeService::Request &request)
{
    // Parsing without exceptions gives a discarded value for bad or empty text; that is no object,
    // so it ends in the 400 below.
    Json task = Json::parse(request.field(QStringLiteral("v")).toStdString(), nullptr, false);
    if (!task.is_object() || !task.contains("data") || !task["data"].is_object())
        return Reply::error(400, QStringLiteral("bad task"));
    task["updatetime"] = Clock::nowSeconds();
    const Json id = task.value("id", Json());
    if (id.is_number_integer()) {
        for (Json &stored : tasks) {
            if (stored.value("id", Json()) == id) {
                // The server keeps its own counters.
                task["count"] = stored.value("count", Json(0));
                task["status"] = stored.value("status", Json(1));
                task["packid"] = stored.value("packid", id);
                // Carried over so that an edit on a day that has already run doesn't book that day
                // again.
                if (stored.contains(kCheckedTo))
                    task[kCheckedTo] = stored[kCheckedTo];
                stored = task;
                const QList<Json> booked = bookDueOf(stored);
                return Reply::ok(answer(stored, booked));
            }
        }
        return Reply::error(404, QStringLiteral("no such task"));
    }
    // The counter only moves up here, so the id of a deleted task is not given out again.
    const qint64 newId = nextId_++;
    task["id"] = newId;
    task["packid"] = newId;
    task["status"] = 1;
    task["count"] = 0;
    task["userid"] = request.field(QStringLiteral("uid")).toStdString();
    if (!task.value("createtime", Json()).is_number())
        task["createtime"] = Clock::nowSeconds();
    // A new task has no days behind it, whatever the client sent: with a start in the past, the
    // runs since then are made at once.
    task.erase(kCheckedTo);
    tasks.append(task);
    // Books on the element in the list, not on the local task, so the new count and status are
    // kept and answered.
    const QList<Json> booked = bookDueOf(tasks.last());
    return Reply::ok(answer(tasks.last(), booked));
}

// Status 1 becomes 0 and anything else becomes 1, a completed -1 included; if its end lets no
// further day run, bookDueOf sets it straight back to -1.
Reply FakeRepeatTaskService::toggle(const FakeService::Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    for (Json &task : tasks) {
        if (task.value("id", Json()) == id) {
            task["status"] = task.value("status", 0) == 1 ? 0 : 1;
            task["updatetime"] = Clock::nowSeconds();
            QList<Json> booked;
            if (booking_.isOn() && task["status"] == 1) {
                // The days it was suspended are not made up for: it runs from today on.
                const QString yesterday = repeatrule::formatDate(FakeBooking::today().addDays(-1));
                // Suspended after 3 May and resumed on 10 May, the task gets 9 May noted and runs
                // from the 10th. A note of today is kept, so switching off and on within a day
                // doesn't book twice. The dates are compared as texts, which needs formatDate to
                // write them so that they sort by time.
                const Json checked = task.value(kCheckedTo, Json());
                if (!checked.is_string()
                    || QString::fromStdString(checked.get<std::string>()) < yesterday)
                    task[kCheckedTo] = yesterday.toStdString();
                booked = bookDueOf(task);
            }
            return Reply::ok(answer(task, booked));
        }
    }
    return Reply::error(404, QStringLiteral("no such task"));
}

// Takes away the task alone; bills it has already made stay in the booking.
Reply FakeRepeatTaskService::remove(const FakeService::Request &request)
{
    const qint64 id = fakeFieldId(request, "did");
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (tasks[i].value("id", Json()) == id) {
            tasks.removeAt(i);
            return Reply::ok(Json());
        }
    }
    return Reply::error(404, QStringLiteral("no such task"));
}
