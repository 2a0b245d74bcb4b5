#pragma once

#include "support/fake_service.h"

#include <QString>

#include <functional>
#include <optional>

class FakeSyncService;

// The bills the server makes from a source bill, on top of a FakeSyncService that holds the
// bills: refunds and reimbursements. Whatever it makes or changes is stored through the
// synchronisation area, so the next pull of every device of the user brings it.
//
// - "bill/refund2" ("uid", "did" the source bill, "v" the refund: "money", "time", "remark",
//   "assetid", "images", "currency", "tags", and "billid" when a refund is edited): makes a
//   refund bill (type 20) in the source's book with the source's category, "refundsid" naming
//   the source, or changes the named refund of that source; the source lists it in "rfds" with
//   its amount. Answer: {"list": [the source, the refund]}.
// - "baoxiao/baoxiao" ("uid", "v" {source id: {"money": part} or {"curr": conversion}}, "did"
//   the receiving account when above 0, "bxtime" seconds): one reimbursement record (type 21)
//   per entry, also of 0, all of one new pack, in the source's book, on the receiving account,
//   at "bxtime", "bxsid" naming the source; each source lists its record in "bxs" with the
//   part in the source's currency. Answer: {"bills": [source, record, ...], "asset": the
//   receiving account as `accountOf` gives it after the change}.
// - "baoxiao/cancelbaoxiao" ("uid", "v" the source ids): the records of those sources are
//   deleted and their "bxs" emptied. Answer: {"list": [the ids of the sources it changed]}.
// - "baoxiao/upgradev2" ("uid"): each reimbursable expense of the user reimbursed in the first
//   form ("baoxiaoed" 1) gets a record of the reimbursed amount on its old receiving account
//   ("targetid") at its old reimbursement time and loses the first form. Answer: {"v": 1}.
//
// A pushed deletion ("bill/syncall") is followed as the server follows it: a deleted refund or
// record leaves its source's "rfds" or "bxs", a deleted bill's refunds and records are deleted
// with it.
//
// Sources are the caller's live bills the service holds: a missing or deleted one is refused
// with code 404, another user's with 403, one of a kind that cannot be refunded (not 0 or 5) or
// reimbursed (not 5) with 400; a refused request changes nothing.
class FakeSubBillService
{
public:
    using Json = FakeService::Json;

    static constexpr auto kRefund = "bill/refund2";
    static constexpr auto kReimburse = "baoxiao/baoxiao";
    static constexpr auto kCancel = "baoxiao/cancelbaoxiao";
    static constexpr auto kUpgrade = "baoxiao/upgradev2";

    // The caller's account `assetId` in its server form with its balance as it stands, or none
    // when he has no such account.
    using AccountOf = std::function<std::optional<Json>(const QString &userId, qint64 assetId)>;

    // Registers the four paths on `service` and follows the deletions pushed to `sync`; `service`
    // and `sync` must outlive this object.
    // Without `accountOf` no account is checked or answered.
    FakeSubBillService(FakeService &service, FakeSyncService &sync, AccountOf accountOf = {});

private:
    FakeService::Reply refund(const FakeService::Request &request);
    FakeService::Reply reimburse(const FakeService::Request &request);
    FakeService::Reply cancel(const FakeService::Request &request);
    FakeService::Reply upgrade(const FakeService::Request &request);
    void followDeletion(const Json &bill, const QString &userId);

    FakeSyncService &sync_;
    AccountOf accountOf_;
};
