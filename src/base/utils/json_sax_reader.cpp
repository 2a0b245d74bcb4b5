/*
 * Reads a JSON text in one forward pass and reports values, keys and container bounds to a
 * nlohmann SAX handler, building no tree itself. The main loop in Reader::read takes one value,
 * then closes containers or steps over a comma to the next. Nesting is kept in an explicit stack
 * instead of recursion, so deep input does not use up the call stack. A false from the handler
 * stops the reading without an error report, while bad syntax is reported through fail().
 */
#include "base/utils/json_sax_reader.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <locale.h>

namespace {

using Sax = nlohmann::json_sax<Json>;

// The "C" locale for strtod_l: the decimal point is '.', whatever the process's locale.
locale_t cLocale()
{
    // Created once and kept for the life of the process, so numbers do not pay for a new locale
    // each time.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Expects a code point up to 0x10FFFF that is no surrogate, which readString ensures. The lead
// byte holds the top bits and each further byte six more: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Serves one reading of one text. It points into the caller's bytes, which must outlive it and
// need no terminating zero, so `p_` is compared with `end_` before a byte is read.
class Reader
{
public:
    Reader(std::string_view text, Sax *sax)
        : begin_(text.data())
        , p_(text.data())
        , end_(text.data() + text.size())
        , sax_(sax)
    { }

    bool read();

private:
    // The handler gets the zero-based offset of `p_`, the exception the same position counted from
    // 1. The result is false whatever the handler answers, so callers can write `return fail()`.
    bool fail()
    {
        const auto error = nlohmann::detail::parse_error::create(
            101, std::size_t(p_ - begin_) + 1, "syntax error while parsing value", nullptr);
        sax_->parse_error(std::size_t(p_ - begin_), std::string(), error);
        return false;
    }
    void skipSpace()
    {
        while (p_ < end_ && isSpace(*p_))
            ++p_;
    }
    // The string after its opening quote into `text_`, up to and past its closing quote.
    bool readString();
    // readHex4, readString and readLiteral return false without telling the handler, so the error
    // must be reported further up. readNumber and readKey report their own errors, and their false
    // is only passed on; calling fail() after them would report twice.
    bool readHex4(std::uint32_t &value);
    bool readNumber();
    bool readLiteral(std::string_view word);
    // A key and its colon, the opening quote next.
    bool readKey();

    const char *begin_;
    const char *p_;
    const char *end_;
    Sax *sax_;
    // Shared by keys and strings and reused to save allocations. The handler receives it by
    // reference and must take what it needs during the call, because the next string overwrites
    // it.
    std::string text_;
};

bool Reader::readHex4(std::uint32_t &value)
{
    if (end_ - p_ < 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p_[i]);
        if (digit < 0)
            return false;
        value = value * 16 + std::uint32_t(digit);
    }
    // Moves only after all four digits are valid, so an error is reported at the start of the
    // group.
    p_ += 4;
    return true;
}

bool Reader::readString()
{
    text_.clear();
    for (;;) {
        // A run of plain ASCII characters goes in one piece.
        const char *run = p_;
        while (p_ < end_) {
            // Unsigned, because bytes from 0x80 up could be negative as plain char and would then
            // pass for control characters.
            const auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                break;
            ++p_;
        }
        text_.append(run, std::size_t(p_ - run));
        if (p_ == end_)
            return false;
        const auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return true;
        }
        // Raw control characters, line breaks and tabs included, must be written as escapes.
        if (c < 0x20)
            return false;
        if (c == '\\') {
            if (++p_ == end_)
                return false;
            const char e = *p_++;
            switch (e) {
            case '"':
                text_ += '"';
                break;
            case '\\':
                text_ += '\\';
                break;
            case '/':
                text_ += '/';
                break;
            case 'b':
                text_ += '\b';
                break;
            case 'f':
                text_ += '\f';
                break;
            case 'n':
                text_ += '\n';
                break;
            case 'r':
                text_ += '\r';
                break;
            case 't':
                text_ += '\t';
                break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!readHex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                        return false;
                    p_ += 2;
                    if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    // A low surrogate with no high one before it stands for no character.
                    return false;
                }
                appendUtf8(text_, cp);
                break;
            }
            default:
                return false;
            }
            continue;
        }
        // A multi-byte UTF-8 sequence, checked as well-formed (Unicode's table 3-7).
        const auto byte = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto within = [](unsigned char b, unsigned char low, unsigned char high) {
            return b >= low && b <= high;
        };
        // `low` and `high` bound the second byte only. The narrower bounds shut out overlong forms
        // (after E0 and F0), surrogates (after ED) and values above 0x10FFFF (after F4). Lead
        // bytes 80 to C1 and F5 to FF fit no branch and are refused.
        std::ptrdiff_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (within(c, 0xC2, 0xDF)) {
            length = 2;
        } else if (within(c, 0xE0, 0xEF)) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (within(c, 0xF0, 0xF4)) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, since byte(1) may lie past the end.
        if (end_ - p_ < length || !within(byte(1), low, high))
            return false;
        for (std::ptrdiff_t i = 2; i < length; ++i) {
            if (!within(byte(i), 0x80, 0xBF))
                return false;
        }
        text_.append(p_, std::size_t(length));
        p_ += length;
    }
}

bool Reader::readNumber()
{
    const char *start = p_;
    // The caller has made sure that a byte is there and that it is "-" or a digit.
    const bool negative = *p_ == '-';
    if (negative)
        ++p_;
    const auto digits = [this] {
        const char *from = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
        return p_ - from;
    };
    if (p_ == end_)
        return fail();
    // A leading zero stands alone: "01" is read as 0, and read() then refuses the "1" that
    // follows.
    if (*p_ == '0') {
        ++p_;
    } else if (*p_ >= '1' && *p_ <= '9') {
        digits();
    } else {
        return fail();
    }
    bool integer = true;
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        integer = false;
        if (digits() == 0)
            return fail();
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        integer = false;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (digits() == 0)
            return fail();
    }
    if (integer) {
        // As nlohmann: an integer that fits 64 bits (signed when negative, else unsigned) is one,
        // a larger one a double.
        if (negative) {
            std::int64_t value = 0;
            // Fails only when the value is out of range, as the digits are already checked;
            // control then drops to the double below. So 18446744073709551615 stays an integer and
            // 18446744073709551616 becomes a double.
            const auto [end, ec] = std::from_chars(start, p_, value);
            if (ec == std::errc() && end == p_)
                return sax_->number_integer(value);
        } else {
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(start, p_, value);
            if (ec == std::errc() && end == p_)
                return sax_->number_unsigned(value);
        }
    }
    // strtod_l needs a terminating zero, which the text may lack, so the token is copied. The
    // handler also gets the copy as the number's original spelling.
    const std::string token(start, std::size_t(p_ - start));
    char *parsedEnd = nullptr;
    const double value = strtod_l(token.c_str(), &parsedEnd, cLocale());
    // A number too large for a double, such as 1e400, comes back infinite and is refused; one too
    // small becomes zero or a denormal and passes.
    if (parsedEnd != token.c_str() + token.size() || !std::isfinite(value))
        return fail();
    return sax_->number_float(value, token);
}

bool Reader::readLiteral(std::string_view word)
{
    // What follows the word is not looked at here: in "truex" the caller's next step meets the "x"
    // and fails.
    if (std::size_t(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
        return false;
    p_ += word.size();
    return true;
}

bool Reader::readKey()
{
    skipSpace();
    if (p_ == end_ || *p_ != '"')
        return fail();
    ++p_;
    if (!readString())
        return fail();
    // The handler sees the key before the colon is checked, so it may get a key whose value never
    // comes.
    if (!sax_->key(text_))
        return false;
    skipSpace();
    if (p_ == end_ || *p_ != ':')
        return fail();
    ++p_;
    return true;
}

bool Reader::read()
{
    // A byte-order mark at the start is skipped; a start of one that is not one is refused.
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
        if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB
            || static_cast<unsigned char>(p_[2]) != 0xBF)
            return fail();
        p_ += 3;
    }
    // The open containers, innermost last: true for an object.
    std::vector<bool> open;
    // Each pass starts where a value must stand; inside an object its key has already been
    // delivered. In the switch, `break` means a value is complete, while `continue` goes on to the
    // first value of a container just opened.
    for (;;) {
        // A value.
        skipSpace();
        if (p_ == end_)
            return fail();
        switch (*p_) {
        case '{':
            ++p_;
            // The size -1 is nlohmann's mark for a count not known in advance.
            if (!sax_->start_object(std::size_t(-1)))
                return false;
            skipSpace();
            // An empty object is closed here and never pushed. This is the only place where "}"
            // may stand instead of a key, so {"a":1,} is refused.
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                if (!sax_->end_object())
                    return false;
                break;
            }
            if (!readKey())
                return false;
            open.push_back(true);
            continue;
        case '[':
            ++p_;
            if (!sax_->start_array(std::size_t(-1)))
                return false;
            skipSpace();
            // Likewise "]" is accepted here or after a value, but not after a comma: in [1,] it
            // reaches the default case and fails.
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                if (!sax_->end_array())
                    return false;
                break;
            }
            open.push_back(false);
            continue;
        case '"':
            ++p_;
            if (!readString())
                return fail();
            if (!sax_->string(text_))
                return false;
            break;
        case 't':
            if (!readLiteral("true"))
                return fail();
            if (!sax_->boolean(true))
                return false;
            break;
        case 'f':
            if (!readLiteral("false"))
                return fail();
            if (!sax_->boolean(false))
                return false;
            break;
        case 'n':
            if (!readLiteral("null"))
                return fail();
            if (!sax_->null())
                return false;
            break;
        default:
            if (*p_ != '-' && (*p_ < '0' || *p_ > '9'))
                return fail();
            if (!readNumber())
                return false;
            break;
        }
        // After a value: the containers it ends, then the next value's place.
        for (;;) {
            skipSpace();
            // The outermost value is complete; only white space may follow it.
            if (open.empty())
                return p_ == end_ ? true : fail();
            if (p_ == end_)
                return fail();
            const char c = *p_++;
            if (c == ',') {
                // In an object the next key is read here, so that the outer loop again finds a
                // value.
                if (open.back() && !readKey())
                    return false;
                break;
            }
            // The closing character must suit the innermost container, so [1} is refused.
            if (c == (open.back() ? '}' : ']')) {
                const bool object = open.back();
                open.pop_back();
                if (!(object ? sax_->end_object() : sax_->end_array()))
                    return false;
                // A closed container is itself a finished value, so the loop looks again for a
                // comma or the parent's end: "]]" closes two levels.
                continue;
            }
            // Steps back so that the reported position is that of the unexpected character.
            --p_;
            return fail();
        }
    }
}

} // namespace

bool readJsonSax(std::string_view text, nlohmann::json_sax<Json> *sax)
{
    // True only when the whole text was read and the handler accepted each event; after a false
    // the handler may already hold part of the document.
    return Reader(text, sax).read();
}
