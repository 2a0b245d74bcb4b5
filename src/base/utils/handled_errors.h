#pragma once

#include <QString>

#include <functional>

// Errors that the application handles but wants its makers to hear about (a link that could not
// be opened, a failed push). Crash reporting installs the sink that uploads them; until then, and
// in tests without one, a report is only written to the debug output.
class HandledErrors
{
public:
    using Sink = std::function<void(const QString &text)>;

    static void report(const QString &text);
    // Installs `sink` (an empty one removes it).
    static void setSink(Sink sink);
};
