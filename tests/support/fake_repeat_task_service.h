#pragma once

#include "support/fake_booking.h"
#include "support/fake_service.h"

#include <QList>
#include <QString>

// The server's repeat task area on top of a FakeService: it keeps tasks (their server form) and
// answers "repeat_task/list", "submit", "toggle" and "delete" as the service does, so a test sees
// the server's copy change.
//
//   FakeRepeatTaskService area(api.service);
//   area.nextBills = { bill.toJson() };   // the bills the next submit or toggle made
//   area.failWith("repeat_task/submit", 500, "Busy");
//
// Answers come in the loose shapes the service sends: numbers as numbers in a rule's values,
// amounts as texts, the data as a JSON text and null members left out. A new task takes the next
// id from 5000 on (its pack id the same), status 1 (running) and count 0; times are the
// application clock's.
//
// With `bookWith` the area runs the tasks itself, as the service does: every day that a running
// task's rule names (repeatrule), from its start on and up to today, makes one bill while the
// end allows it (`repeatEndAllows`), stored through the booking (the synchronisation area) and
// answered by the submit or toggle that made it. A bill of a run is the task's bill on that day
// at the task's time of day: its type, book, amount with its fee or coupon, accounts ("fromid"
// the paying or receiving account, for a transfer or repayment "fromid" to "targetid"),
// category, remark, images, tags and flag, under the task's pack id and platform 120; paid from
// or into an account in another currency than the base, it carries its conversion at the day's
// prices (`FakeBooking::conversionOf`, `transferConversionOf`), as the service fetches the rate
// when it makes it. Each run
// moves "count" on; a task whose end has come is completed (status -1). Days while a task is
// suspended are skipped: a resumed task runs from today on. The area notes the last day it
// looked at in the stored task ("checkedto", never answered).
class FakeRepeatTaskService
{
public:
    using Json = FakeService::Json;

    explicit FakeRepeatTaskService(FakeService &service);

    // The server's tasks in their server form ("data" an object), in the order they were added.
    QList<Json> tasks;
    // The bills that the next submit or toggle answers with; taken by that answer.
    QList<Json> nextBills;
    // Answers submit and toggle without "task" (as the service does now and then).
    bool answerWithoutTask = false;

    // The tasks and the id counter as one JSON object, and back; false (nothing replaced) for
    // anything else than such an object.
    Json state() const;
    bool restore(const Json &state);
    // The task with `id`, null when there is none.
    Json find(qint64 id) const;
    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);

    // A task in the loose form of the service's answers.
    static Json looseForm(const Json &task);

    // From now on the area runs the tasks itself (see above).
    void bookWith(FakeBooking booking) { booking_ = std::move(booking); }
    // Makes the runs whose day has come (today's included) of the running tasks of `userId` (of
    // every user when empty); the bills made, in order. Nothing without `bookWith`.
    QList<Json> bookDue(const QString &userId = {});

private:
    FakeService::Reply list(const FakeService::Request &request) const;
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Reply toggle(const FakeService::Request &request);
    FakeService::Reply remove(const FakeService::Request &request);
    Json answer(const Json &task, const QList<Json> &booked = {});
    // Makes the due runs of one task; the bills made.
    QList<Json> bookDueOf(Json &task);

    FakeService &service_;
    FakeBooking booking_;
    qint64 nextId_ = 5000;
};
