#pragma once

#include "base/utils/page_args.h"

#include <QString>

#include <functional>
#include <optional>

// What a page makes of its arguments, for tables of page argument cases: the arguments it read,
// written back, or none when it refused them.
using ArgsReadBack = std::function<std::optional<PageArgs>(const PageArgs &)>;

// The reader of an `Args` struct read by `Args::fromArgs(args)`.
template<typename Args> ArgsReadBack readerOf()
{
    return [](const PageArgs &args) -> std::optional<PageArgs> {
        const std::optional<Args> read = Args::fromArgs(args);
        return read ? std::optional(read->toArgs()) : std::nullopt;
    };
}
