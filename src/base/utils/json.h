#pragma once

// The JSON type of the whole application. nlohmann's ordered_json keeps the key order in which
// a record writes its members (the server and the tables see the same order every time), tells
// integers from doubles, and holds 64-bit ids exactly.
#include <nlohmann/json.hpp>

#include <stdexcept>

using Json = nlohmann::ordered_json;

// A JSON value of the wrong kind where a reader is strict (a text where a number must be, ...).
class JsonTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
