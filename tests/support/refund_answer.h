#pragma once

#include "base/records/bill.h"

#include "support/fake_service.h"

#include <QString>

// Answers every "bill/refund2" on `service` as the server answers a first refund of `source`:
// the source and a refund of it (id 11) in "list", whatever the request asked.
inline void answerRefundsOf(FakeService &service, const Bill &source)
{
    service.on(QStringLiteral("bill/refund2"), [source](const FakeService::Request &) {
        Bill refund = source;
        refund.id = 11;
        refund.type = Bill::kTypeRefund;
        return FakeService::Reply::ok(FakeService::Json {
            { "list", FakeService::Json::array({ source.toJson(), refund.toJson() }) } });
    });
}
