#pragma once

#include "base/records/bill.h"
#include "base/utils/json.h"

#include "support/fake_service.h"

#include <QString>

#include <functional>
#include <optional>

// Answers "asset/submit" as the server does for the tests of the account and debt editors: it
// stores what it gets, a new account (id -1) gets id 900 and comes back with the bill `billFor`
// gives for the stored account (none: no bill). While `refuse` is set (read at each request) it
// answers with a server error instead.
inline void serveAssetSubmit(FakeService &service, const bool &refuse,
    std::function<std::optional<Bill>(const Json &asset)> billFor)
{
    service.on(QStringLiteral("asset/submit"),
        [&refuse, billFor = std::move(billFor)](const FakeService::Request &request) {
            if (refuse)
                return FakeService::Reply::error(500, QStringLiteral("busy"));
            Json asset = Json::parse(request.field(QStringLiteral("v")).toStdString());
            if (asset["id"] == -1)
                asset["id"] = 900;
            Json data = Json::object();
            data["asset"] = asset;
            if (const std::optional<Bill> bill = billFor(asset))
                data["bill"] = bill->toJson();
            return FakeService::Reply::ok(data);
        });
}
