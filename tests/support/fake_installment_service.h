#pragma once

#include "support/fake_booking.h"
#include "support/fake_service.h"

#include <QList>
#include <QString>

#include <variant>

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
//
// With `bookWith` the area makes the plans' bills itself, as the service does, and stores them
// through the booking (the synchronisation area), answering each change with the bills it made:
// - a new plan takes the periods the application counted as executed ("count") as done (its
//   remaining amounts less their principal and interest), then books every period whose day
//   has come (`bookDue`);
// - a period's bill is an expense of its principal and interest (`installmentPeriodAmounts`) on
//   the plan's card at the period's time (`installmentPeriodTime`), in the plan's category, with
//   its remark, images, tags and bill flag, under the plan's pack id and platform 121; on a
//   card in another currency than the base it carries its value in the base at the day's price
//   (`FakeBooking::conversionOf`), as a repeat task's run does; each
//   moves "count" on and the remaining amounts down, and the last one completes the plan
//   (status -1, nothing remaining);
// - a pre-payment also needs "fromid", one of the user's accounts other than the card, and
//   makes what the application announced: an expense of the remaining principal ("sv" of
//   "spendCurrency" when given, which it carries) on the card in the plan's category under the
//   plan's pack id, and a credit-card repayment (type 3) of "money" ("sv" of
//   "transferCurrency" when given, which it carries) from "fromid" to the card with "fee" as its
//   transfer fee, both at "time" in the book "bookid" with the remark and images.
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

    // From now on the area makes the plans' bills itself (see above).
    void bookWith(FakeBooking booking) { booking_ = std::move(booking); }
    // Books the periods whose day has come (today's included) of the running plans of `userId`
    // (of every user when empty); the bills made, in order. Nothing without `bookWith`.
    QList<Json> bookDue(const QString &userId = {});

private:
    FakeService::Reply list(const FakeService::Request &request) const;
    FakeService::Reply submit(const FakeService::Request &request);
    FakeService::Reply config(const FakeService::Request &request);
    FakeService::Reply prepay(const FakeService::Request &request);
    FakeService::Reply remove(const FakeService::Request &request);
    Json answer(const Json &plan, const QList<Json> &booked = {});
    Json *findOwned(const FakeService::Request &request, qint64 id);
    // Books the due periods of one plan; the bills made.
    QList<Json> bookDueOf(Json &plan);
    // The two bills of a pre-payment of `plan` by `values`, or the refusal.
    std::variant<QList<Bill>, FakeService::Reply> prepaymentBills(
        const Json &plan, const Json &values) const;

    FakeService &service_;
    FakeBooking booking_;
    qint64 nextId_ = 6000;
};
