#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/user.h"

// The whole data object, or with the key "user" the object under it, read as a User. None when
// there is no data or it holds no user id.
class UserParser : public AbsParser<User>
{
public:
    UserParser() = default;
    explicit UserParser(const QString &parserKey) { key = parserKey; }

    std::optional<User> parseFromJson(const std::optional<Json> &data) const override
    {
        if (!data)
            return std::nullopt;
        return User::fromJson(*data);
    }
};
