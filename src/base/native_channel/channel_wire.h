#pragma once

#include "base/native_channel/method_call.h"

#include <QByteArray>

#include <optional>

// The wire form of the channel's local transport: one JSON object per connection and direction,
// ended by a newline.
//
//  request:  {"channel": "com.tovarin.nelvox/nelvox", "method": "clickShortcut", "arguments":
//  "..."}
//            without "method": only "show the window" (a plain second start)
//  reply:    {"result": "success", "value": ...}
//            {"result": "notImplemented", "message": "Not implemented"}
//            {"result": "error", "code": "...", "message": "..."}
//
// Texts travel as their UTF-8 bytes with every character kept both ways (a leading U+FEFF, NUL,
// characters beyond the BMP), as the record readers keep them.
namespace ChannelWire {

// Requests and replies longer than this are refused.
inline constexpr int kMaxMessageBytes = 64 * 1024;

struct Request
{
    QString channel;
    // None: only bring the window to the front.
    std::optional<MethodCall> call;
};

QByteArray encodeRequest(const Request &request);
// None for anything that is not a request of this form (not JSON, not an object, wrong kinds).
std::optional<Request> decodeRequest(const QByteArray &line);

QByteArray encodeResult(const MethodResult &result);
std::optional<MethodResult> decodeResult(const QByteArray &line);

} // namespace ChannelWire
