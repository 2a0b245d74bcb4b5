/*
 * Holds readJsonSax to the behaviour of nlohmann's own parser. Both readers get the same text, a
 * recorder turns their callbacks into lists of strings, and the verdicts and lists must match. The
 * texts are first a fixed list of edge cases, then thousands of small random changes to two valid
 * answers. Since nlohmann supplies the expected result, a new case needs only its text; just the
 * last test, on a handler that stops the reading, states its result by hand.
 */
#include "base/utils/json_sax_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Every event as a line: its kind and its value's bytes.
class JsonEventRecorder : public nlohmann::json_sax<Json>
{
public:
    // In the order received, a tag and then the value. The tag keeps number kinds apart: 1 read as
    // unsigned is "u1", as signed "i1".
    std::vector<std::string> events;

    bool null() override { return add("n"); }
    bool boolean(bool val) override { return add(val ? "t" : "f"); }
    bool number_integer(number_integer_t val) override { return add("i" + std::to_string(val)); }
    bool number_unsigned(number_unsigned_t val) override { return add("u" + std::to_string(val)); }
    bool number_float(number_float_t val, const string_t &) override
    {
        // The raw bits are recorded, so a result one unit off in the last place, or a zero of the
        // wrong sign, shows up as a difference.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &val, sizeof bits);
        return add("d" + std::to_string(bits));
    }
    bool string(string_t &val) override { return add("s" + val); }
    bool binary(binary_t &) override { return add("b"); }
    // The element count is left out of the event, so the two readers may differ in it.
    bool start_object(std::size_t) override { return add("{"); }
    bool key(string_t &val) override { return add("k" + val); }
    bool end_object() override { return add("}"); }
    bool start_array(std::size_t) override { return add("["); }
    bool end_array() override { return add("]"); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        // Position and message are not recorded: the readers must agree that a text is refused,
        // not on how the error is worded.
        return false;
    }

private:
    bool add(std::string event)
    {
        events.push_back(std::move(event));
        // True tells the reader to go on.
        return true;
    }
};

// Whether both readers take `text`, and with the same events.
void expectSameAsNlohmann(const std::string &text)
{
    JsonEventRecorder theirs;
    const bool theirsRead = Json::sax_parse(text, &theirs);
    JsonEventRecorder ours;
    const bool oursRead = readJsonSax(text, &ours);
    ASSERT_EQ(oursRead, theirsRead) << text;
    // For a refused text the events before the error may differ, as a reader may notice the fault
    // sooner or later.
    if (theirsRead) {
        ASSERT_EQ(ours.events, theirs.events) << text;
    }
}

} // namespace

TEST(JsonSaxReader, ReadsAndRefusesWhatNlohmannDoes)
{
    // Many entries come in pairs around a limit: 18446744073709551615 is the largest 64-bit
    // unsigned value and the next entry is one more; -9223372036854775808 is the smallest signed
    // one and is followed by one less. The raw bytes include overlong UTF-8 (c0 80), an encoded
    // surrogate (ed a0 80) and a code point past U+10FFFF (f4 90 80 80). The last entry nests
    // 10000 arrays.
    const std::vector<std::string> texts = {
        "",
        " ",
        "null",
        "true",
        "false",
        "nul",
        "truth",
        "0",
        "-0",
        "-0.0",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "1e+",
        "1E-2",
        "2.5e308",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "123456789012345678901234567890",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "9223372036854775807",
        "0.1",
        "2.675",
        "1234567.891",
        "\"\"",
        "\"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\"",
        "\"\\u00e9\\u4E2D\"",
        "\"\\ud83d\\ude00\"",
        "\"\\ud83d\"",
        "\"\\ude00\"",
        "\"\\ud83d\\u0041\"",
        "\"\\u0000\"",
        "\"\\uZZZZ\"",
        "\"\\x\"",
        "\"tab\tin\"",
        "\"\x7f\"",
        "\"é中😀\"",
        "\"\xc3\"",
        "\"\xc0\x80\"",
        "\"\xe0\x80\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xf0\x9f\x98\x80\"",
        "\"\xef\xbf\xbf\"",
        "\"\xff\"",
        "\xef\xbb\xbf{}",
        "\xef\xbb{}",
        "\xef\xbb\xbf",
        "{}",
        "[]",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "{\"a\":1 \"b\":2}",
        " {\"a\" : [1, 2.5, \"x\", null, true, {\"b\": {}}], \"a\": -3}\r\n\t",
        "[1] x",
        "[1]]",
        "[[[[[]]]]]",
        "[[[[[]]]]",
        "{\"a\":{\"b\":[{\"c\":[]}]}}",
        "\"unterminated",
        "{\"ec\":200,\"em\":\"\",\"data\":{\"changes\":[{\"id\":1,\"money\":-12.34}],"
        "\"deletes\":[]}}",
        std::string(10000, '[') + std::string(10000, ']'),
    };
    for (const std::string &text : texts) {
        // Cut to 80 bytes because the nested arrays alone make a text of 20000.
        SCOPED_TRACE(text.substr(0, 80));
        expectSameAsNlohmann(text);
    }

    // Texts a byte away from valid answers: changed, left out, added or cut short.
    const std::vector<std::string> seeds = {
        R"({"ec":200,"em":"ok","data":{"changes":[{"id":9007199254740993,"userid":"u1","money":-0.01,)"
        R"("remark":"a \"b\" \\ \u00e9\ud83d\ude00 é中","time":1700000000,"x":[1,{"y":null}],)"
        R"("f":true,"g":false,"e":1.5e-3}],"deletes":[4,5],"hasmore":0}})",
        "[0,-0,1e5,-2.5E+3,\"\\u20ac\\t\",{},[],{\"\":\"\"}]",
    };
    // Bytes that matter to a JSON reader: punctuation, digits, letters of literals and escapes,
    // white space, and lead or continuation bytes of UTF-8.
    const std::string bytes
        = "{}[]\",:\\/-+.0123456789eEabfnrtu \t\n\x7f\x80\xbf\xc3\xe0\xed\xf0\xff";
    // With a fixed seed each run makes the same texts, so a failure can be repeated.
    std::mt19937 random(20240601);
    for (const std::string &seed : seeds) {
        for (int round = 0; round < 3000; ++round) {
            // Each round starts from the untouched seed, so changes do not pile up.
            std::string text = seed;
            const size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = bytes[random() % bytes.size()];
                break;
            case 1:
                text.erase(at, 1);
                break;
            case 2:
                text.insert(at, 1, bytes[random() % bytes.size()]);
                break;
            default:
                // Keeps the first `at` bytes; 0 leaves an empty text.
                text.resize(at);
            }
            expectSameAsNlohmann(text);
            // A failed ASSERT in the helper returns from the helper only; without this check the
            // remaining rounds would run on after the first mismatch.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(JsonSaxReader, StopsWhenTheHandlerDoes)
{
    // Records like its base but refuses at the first key.
    struct StopAtKey : JsonEventRecorder
    {
        bool key(string_t &) override { return false; }
    } stop;
    // Only the opening brace is recorded: once the handler returns false, neither the value nor
    // the closing brace may be reported, and the read counts as failed although the text is valid.
    EXPECT_FALSE(readJsonSax(R"({"a":1})", &stop));
    EXPECT_EQ(stop.events, std::vector<std::string> { "{" });
}
