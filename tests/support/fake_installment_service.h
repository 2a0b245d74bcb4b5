#pragma once

#include "support/fake_service.h"

#include <QList>
#include <QString>

// The server's installment area on top of a FakeService: it keeps plans (their server form) and
// answers "installment/list", "submit", "config", "prepay" and "delete" as the service does, so a
// test sees the server's copy change. The requests themselves are on the FakeService
// (`requestsTo("installment/submit")`).
//
//   FakeInstallmentService area(api.service);
//   area.nextBills = { bill.toJson() };   // the bills the next submit, config or prepay made
//   area.failWith("installment/submit", 500, "Busy");
//
// Answers come in the loose shapes the service sends: amounts as texts, the data as a JSON text
// and null members left out. A new plan takes the next id from 6000 on (its pack id the same),
// status 1 (running), its remaining money and fee the totals; times are the application clock's.
// A pre-payment ("v" with "dataid", "time", "money", "fee") ends the plan: status -1, nothing
// remaining, the data's "prepay" the repayment time.
class FakeInstallmentService
{
public:
    using Json = FakeService::Json;

    explicit FakeInstallmentService(FakeService &service);

    // The server's plans in their server form ("data" an object), in the order they were added.
    QList<Json> plans;
    // The bills that the next submit, config or prepay answers with; taken by that answer.
    QList<Json> nextBills;
    // Answers submit, config and prepay without "install" (as the service does now and then).
    bool answerWithoutPlan = false;

    // The plans and the id counter as one JSON object, and back; false (nothing replaced) for
    // anything else than such an object.
    Json state() const;
    bool restore(const Json &state);
    // The plan with `id`, null when there is none.
    Json find(qint64 id) const;
    // The number of the user's plans on the account `assetId`.
    int countOnAsset(const QString &userId, qint64 assetId) const;
    // The path answers with the error code `ec` and message `em` from now on.
    void failWith(const QString &path, int ec, const QString &em);

    // A plan in the loose form of the service's answers.
    static Json looseForm(const Json &plan);

private:
    FakeService::Reply list(const FakeService::Request &request) const;
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Reply config(const FakeService::Request &request);
    FakeService::Reply prepay(const FakeService::Request &request);
    FakeService::Reply remove(const FakeService::Request &request);
    Json answer(const Json &plan);
    Json *findOwned(const FakeService::Request &request, qint64 id);

    FakeService &service_;
    qint64 nextId_ = 6000;
};
