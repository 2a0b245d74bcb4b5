#pragma once

#include "base/network/parser/abs_parser.h"
#include "base/records/book_member.h"

// Each element of "list" read as a BookMember.
class BookMemberListParser : public AbsListParser<BookMember>
{
public:
    std::optional<BookMember> parseItem(const Json &element) const override
    {
        return BookMember::fromJson(element);
    }
};
