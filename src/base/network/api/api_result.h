#pragma once

#include "base/utils/json.h"

#include <QString>

#include <any>
#include <optional>

// What every server call gives back. A call never throws for transport or server failures; its
// result says what happened:
// - `ec` 200: success; `data` holds what the request's parser made of the answer's data (empty
//   when there was no parser or it gave nothing), `json` the raw data object;
// - `ec` another server code: the server refused; `em` its message (or the generic retry text
//   when it sent none), `data` an empty JSON object;
// - `ec` -1: no valid answer was read (no connection, time-out, a bad status, a body that is not
//   the service's envelope, data of the wrong form); `em` and `data` are empty.
// The standard toast has already been shown when the caller gets the result.
class APIResult
{
public:
    int ec = -1;
    // The answer's message; a null QString when there was none.
    QString em;
    // The raw "data" object of a successful answer.
    std::optional<Json> json;
    // The parsed value (its type is the parser's result type), or empty.
    std::any data;

    bool isSuccess() const { return ec == 200; }

    // The parsed value as `T`, or nullptr when there is none or it is of another type.
    template<class T> const T *dataAs() const { return std::any_cast<T>(&data); }
    // A copy of the parsed value as `T`, or none.
    template<class T> std::optional<T> value() const
    {
        if (const T *v = dataAs<T>())
            return *v;
        return std::nullopt;
    }

    // A failure before a valid answer was read (code -1, nothing else).
    static APIResult failure() { return APIResult(); }
};
