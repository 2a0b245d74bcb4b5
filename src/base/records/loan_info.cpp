/*
 * Reads and writes loan details under the same keys in both directions; a field that is missing
 * when read is written back as null.
 */
#include "base/records/loan_info.h"

#include "base/records/json_reader.h"

LoanInfo LoanInfo::fromJson(const Json &map)
{
    JsonReader r(map, "LoanInfo");
    LoanInfo loan;
    loan.accountId = r.optInt("accountId");
    loan.startdate = r.text("startdate");
    loan.enddate = r.text("enddate");
    loan.remark = r.text("remark");
    // Integers are accepted as well. An amount of 0 stays a number when written, apart from none.
    loan.money = r.optNumber("money");
    loan.totalpay = r.optNumber("totalpay");
    return loan;
}

Json LoanInfo::toJson() const
{
    Json json = Json::object();
    json["accountId"] = jsonOptional(accountId);
    json["startdate"] = jsonText(startdate);
    json["enddate"] = jsonText(enddate);
    json["remark"] = jsonText(remark);
    json["money"] = jsonOptional(money);
    json["totalpay"] = jsonOptional(totalpay);
    return json;
}
