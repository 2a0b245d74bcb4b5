#pragma once

// A JSON value written as text in a test: j(R"({"id": 1})").

#include "base/utils/json.h"

inline Json j(const char *text)
{
    return Json::parse(text);
}
