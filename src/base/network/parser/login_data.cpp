/*
 * Builds the sign-in result from the user object and the token; without data it is an empty
 * result, not none.
 */
#include "base/network/parser/login_data.h"

#include "base/records/json_reader.h"

std::optional<LoginData> LoginDataParser::parseFromJson(const std::optional<Json> &data) const
{
    LoginData login;
    if (!data)
        return login;
    JsonReader r(*data, "LoginData");
    if (std::optional<Json> user = r.objectOrNull("user"))
        login.user = User::fromJson(*user);
    login.token = r.text("token");
    return login;
}
