#pragma once

#include "base/utils/json.h"

#include <string_view>

// Reads the JSON text `text` and sends its parse events to `sax`, as Json::sax_parse does with
// its defaults (strict: nothing but white space after the value; no comments; a UTF-8 byte-order
// mark at the start skipped): the same events with the same values, and a refusal of the same
// texts (ill-formed UTF-8, a lone surrogate escape, a control character in a string, a number out
// of the double range, ...), without nlohmann's lexer, which copies every byte of the text into
// buffers of its own. False when the text is no JSON (after `sax->parse_error`) or when `sax`
// stopped the parse. Containers nest to any depth (no recursion).
bool readJsonSax(std::string_view text, nlohmann::json_sax<Json> *sax);
