#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>

// What every server call gives back: `ApiResult<T>`, where `T` is exactly what the call's parser
// makes (`QList<Book>`, `Book`, `QString`, `qint64` ...), and `ApiResult<void>` for a call without
// data (no parser, or one that reads nothing). A call never throws for transport or server
// failures; its result says what happened:
// - `ec` 200: success; `json` the raw data object; `data` what the parser made of it, or none
//   when the answer held nothing for it (some parsers give a value even then: an empty list, 0);
// - `ec` another server code: the server refused; `em` its message (or the generic retry text
//   when it sent none); no `json`, no `data`;
// - `ec` -1: no valid answer was read (no connection, time-out, a bad status, a body that is not
//   the service's envelope, data of the wrong form); `em` null, no `json`, no `data`.
// The standard toast has already been shown when the caller gets the result.
//
// Every `ApiResult<T>` is an `ApiResult<void>` plus its `data`, so code that only needs the code
// and the message can take any result as `const ApiResult<void> &`.
template<class T> class ApiResult;

template<> class ApiResult<void>
{
public:
    int ec = -1;
    // The answer's message; a null QString when there was none.
    QString em;
    // The raw "data" object of a successful answer.
    std::optional<Json> json;

    bool isSuccess() const { return ec == 200; }

    // A failure before a valid answer was read (code -1, nothing else).
    static ApiResult failure() { return ApiResult(); }
};

template<class T> class ApiResult : public ApiResult<void>
{
public:
    // The parsed value of a successful answer, or none.
    std::optional<T> data;

    static ApiResult failure() { return ApiResult(); }
};
