#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/user.h"

// The answer of sign-in and registration: the user and his login token.
class LoginData
{
public:
    std::optional<User> user;
    // A null QString when the answer held no token.
    QString token;
};

// Reads "user" (an object, read as a User) and "token" (a text), each only when present.
class LoginDataParser : public AbsParser<LoginData>
{
public:
    std::optional<LoginData> parseFromJson(const std::optional<Json> &data) const override;
};
