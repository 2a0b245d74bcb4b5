#pragma once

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

private:
    FakeService::Reply list(const FakeService::Request &request) const;
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Reply toggle(const FakeService::Request &request);
    FakeService::Reply remove(const FakeService::Request &request);
    Json answer(const Json &task);

    FakeService &service_;
    qint64 nextId_ = 5000;
};
