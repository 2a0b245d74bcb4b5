/*
 * Pins down the shared JSON helpers the records are read and written with: map and text
 * conversion, lenient number readers, the image and tag lists, the strict JsonReader, and string
 * output. Most tests are tables of inputs with one expected result each, and a value that must be
 * refused is expected to raise JsonTypeError. The stored-image test also catches Qt warnings
 * through a message handler, which it has to put back before it ends. Several cases guard round
 * trips, where a value written and read again must be unchanged, down to its bytes.
 */
#include "base/records/ibean.h"
#include "base/records/json_reader.h"
#include "base/records/json_utils.h"
#include "base/utils/functions.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Overrides only toJson, so toDbJson runs in its default form. The null "b" shows that a key
// without a value is still written.
struct Pair : IBean
{
    int a = 1;
    Json toJson() const override { return Json { { "a", a }, { "b", nullptr } }; }
};

} // namespace

TEST(JsonHelpers, StringToMapAcceptsObjectsTheirTextAndEmptyForms)
{
    // An absent out means "no map", which the table keeps apart from an empty object. Json("null")
    // and Json("[]") are JSON strings holding that text, not the values themselves.
    struct Case
    {
        Json in;
        std::optional<Json> out;
    };
    const Json obj = j(R"({"x":1,"y":"z"})");
    const std::vector<Case> cases = {
        { Json(), std::nullopt },
        { Json("null"), std::nullopt },
        { Json::array(), std::nullopt },
        { Json("[]"), std::nullopt },
        { Json(" [ ] "), std::nullopt },
        { obj, obj },
        { Json(obj.dump()), obj },
        { Json::object(), Json::object() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.dump());
        EXPECT_EQ(stringToMap(c.in), c.out);
    }
    // Decoded key order is kept.
    EXPECT_EQ(stringToMap(Json(R"({"z":1,"a":2})"))->begin().key(), "z");
    // Only an empty array passes for "no map"; an array with an element is refused, whether or not
    // it could be decoded. Texts that are not JSON, or that decode to something other than a map,
    // are refused too.
    for (const Json &bad :
        { Json(1), Json(true), j("[1]"), Json("\"x\""), Json("{oops"), Json("") }) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(stringToMap(bad), JsonTypeError);
    }
}

TEST(JsonHelpers, ConvertToJsonWritesMapOrTextAndNullForNone)
{
    const std::optional<Pair> none;
    EXPECT_TRUE(convertToJson(none, false).is_null());
    // The text form of nothing is the four-letter string "null", which stringToMap reads as no map
    // again.
    EXPECT_EQ(convertToJson(none, true), Json("null"));
    const std::optional<Pair> some = Pair {};
    EXPECT_EQ(convertToJson(some, false).dump(), R"({"a":1,"b":null})");
    EXPECT_EQ(convertToJson(some, true), Json(R"({"a":1,"b":null})"));
    // A record that keeps the default table form stores exactly its server form.
    const IBean &bean = *some;
    EXPECT_EQ(bean.toDbJson(), bean.toJson());
    // The table form reads back to the server form.
    EXPECT_EQ(stringToMap(convertToJson(some, true)), some->toJson());
}

TEST(JsonHelpers, LenientIntAndDoubleReaders)
{
    // The in texts are JSON source, so "\"12\"" is a string and "12" a number. Fractions of
    // numbers are cut towards zero (-12.9 gives -12), but the text "12.5" falls back. Values
    // beyond 64 bits signed, such as 1e300, fall back instead of being clamped. The 19-digit text
    // must come back exactly, which a detour through double would not allow.
    struct IntCase
    {
        const char *in;
        qint64 out;
    };
    // Default 7 so that a fallback is told from a real 0.
    const std::vector<IntCase> ints = {
        { "12", 12 },
        { "\"12\"", 12 },
        { "\" -3 \"", -3 },
        { "12.9", 12 },
        { "-12.9", -12 },
        { "\"12.5\"", 7 },
        { "\"abc\"", 7 },
        { "\"\"", 7 },
        { "true", 7 },
        { "null", 7 },
        { "[1]", 7 },
        { "{}", 7 },
        { "1e300", 7 },
        { "18446744073709551615", 7 },
        { "9223372036854775807", 9223372036854775807LL },
        { "\"1700000000123123456\"", 1700000000123123456LL },
    };
    for (const IntCase &c : ints) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(parseAsInt(j(c.in), 7), c.out);
    }
    // Without a default of its own the reader falls back to 0.
    EXPECT_EQ(parseAsInt(Json()), 0);

    // The texts "nan" and "inf" count as unreadable, so no such value gets into an amount.
    struct DoubleCase
    {
        const char *in;
        double out;
    };
    const std::vector<DoubleCase> doubles = {
        { "2.5", 2.5 },
        { "3", 3.0 },
        { "\"2.50\"", 2.5 },
        { "\" 1e2 \"", 100.0 },
        { "\"abc\"", -1 },
        { "\"nan\"", -1 },
        { "\"inf\"", -1 },
        { "null", -1 },
    };
    for (const DoubleCase &c : doubles) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(parseAsDouble(j(c.in), -1), c.out);
    }
    // parseAsInt returns its default for these kinds, but the double reader refuses them.
    for (const char *bad : { "true", "[]", "{}" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseAsDouble(j(bad)), JsonTypeError);
    }
}

TEST(JsonHelpers, ImagesAndTagsReaders)
{
    // A missing key gives no list at all, while a null, a number or the text "null" gives an empty
    // list. Callers can therefore tell "not sent" from "no images".
    EXPECT_EQ(parseJsonImages(j("{}")), std::nullopt);
    EXPECT_EQ(parseJsonImages(j(R"({"images":null})")), QStringList());
    EXPECT_EQ(parseJsonImages(j(R"({"images":5})")), QStringList());
    EXPECT_EQ(parseJsonImages(j(R"({"images":"null"})")), QStringList());
    EXPECT_EQ(parseJsonImages(j(R"({"images":["a",null,"b"]})")), QStringList({ "a", "b" }));
    // A text is decoded as a JSON list and then read like a list, with its nulls dropped.
    EXPECT_EQ(parseJsonImages(j(R"({"images":"[\"a\",null,\"http://x\"]"})")),
        QStringList({ "a", "http://x" }));
    // A number inside the list, a text holding an object and a comma-separated text are all
    // refused rather than partly read.
    for (const char *bad : { R"({"images":[1]})", R"({"images":"{}"})", R"({"images":"a,b"})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseJsonImages(j(bad)), JsonTypeError);
    }
    EXPECT_EQ(parseJsonTags(j("{}")), std::nullopt);
    // Tags are more forgiving than images: a text in place of the list gives none, and elements
    // that are not text are skipped.
    EXPECT_EQ(parseJsonTags(j(R"({"tags":"a"})")), std::nullopt);
    EXPECT_EQ(parseJsonTags(j(R"({"tags":["a",1,null,"b"]})")), QStringList({ "a", "b" }));
}

// Every rule of the strict reader against every kind of value. "E" marks a JsonTypeError.
TEST(JsonHelpers, StrictReaderRules)
{
    using Rule = std::function<QString(const JsonReader &)>;
    // Floating results always show a decimal, so 5 reads back as "5.0" and cannot be mistaken for
    // an integer reader's "5".
    const auto num = [](auto v) { return doubleToString(double(v)); };
    // Each rule turns its result into text so that one table can hold results of every type. The
    // position of a rule here selects its row in expected.
    const std::vector<std::pair<const char *, Rule>> rules = {
        { "requireInt", [](const JsonReader &r) { return QString::number(r.requireInt("k")); } },
        { "optInt",
            [](const JsonReader &r) {
                const auto v = r.optInt("k");
                return v ? QString::number(*v) : QStringLiteral("none");
            } },
        { "intOrText",
            [](const JsonReader &r) { return QString::number(r.intOrDecimalText("k", -1)); } },
        { "requireNumber", [num](const JsonReader &r) { return num(r.requireNumber("k")); } },
        { "numberOr", [num](const JsonReader &r) { return num(r.numberOr("k", -1)); } },
        { "lenientDouble", [num](const JsonReader &r) { return num(r.lenientDouble("k", -1)); } },
        { "requireText", [](const JsonReader &r) { return r.requireText("k"); } },
        { "text",
            [](const JsonReader &r) {
                const QString t = r.text("k");
                // The leading quote keeps an empty text, shown as a lone quote, apart from a null
                // one, shown as "none".
                return t.isNull() ? QStringLiteral("none") : QLatin1Char('\'') + t;
            } },
        { "nested",
            [](const JsonReader &r) {
                const auto m = r.nested("k");
                return m ? jsonDump(*m) : QStringLiteral("none");
            } },
    };
    // Values: missing, null, 5, 5.0, "12", "x", "", true, {"a":1}, "{\"a\":1}", [].
    const std::vector<const char *> values = { nullptr, "null", "5", "5.0", "\"12\"", "\"x\"",
        "\"\"", "true", R"({"a":1})", R"("{\"a\":1}")", "[]" };
    // Rows follow rules and columns follow values, and the loops index without a bounds check, so
    // a new rule or value needs its row or column at the same place. For example, row three
    // (intOrText) at column five ("12") gives 12, where requireInt gives an error. The integer
    // readers refuse 5.0 even though it is whole.
    const std::vector<std::vector<const char *>> expected = {
        { "E", "E", "5", "E", "E", "E", "E", "E", "E", "E", "E" },
        { "none", "none", "5", "E", "E", "E", "E", "E", "E", "E", "E" },
        { "-1", "-1", "5", "E", "12", "E", "E", "E", "E", "E", "E" },
        { "E", "E", "5.0", "5.0", "E", "E", "E", "E", "E", "E", "E" },
        { "-1.0", "-1.0", "5.0", "5.0", "E", "E", "E", "E", "E", "E", "E" },
        { "-1.0", "-1.0", "5.0", "5.0", "12.0", "-1.0", "-1.0", "E", "E", "-1.0", "E" },
        { "E", "E", "E", "E", "12", "x", "", "E", "E", R"({"a":1})", "E" },
        { "none", "none", "E", "E", "'12", "'x", "'", "E", "E", R"('{"a":1})", "E" },
        { "none", "none", "E", "E", "E", "E", "E", "E", R"({"a":1})", R"({"a":1})", "none" },
    };
    for (size_t r = 0; r < rules.size(); ++r) {
        for (size_t v = 0; v < values.size(); ++v) {
            Json map = Json::object();
            // A null pointer leaves the key out, which is a different case from the text "null",
            // which stores a JSON null.
            if (values[v])
                map["k"] = j(values[v]);
            SCOPED_TRACE(
                std::string(rules[r].first) + " of " + (values[v] ? values[v] : "missing"));
            const JsonReader reader(map, "Test");
            QString got;
            // Only JsonTypeError becomes "E"; another exception leaves the loop and fails the
            // test.
            try {
                got = rules[r].second(reader);
            } catch (const JsonTypeError &) {
                got = QStringLiteral("E");
            }
            EXPECT_EQ(got.toStdString(), expected[r][v]);
        }
    }
    // The reader refuses a root that is not an object as soon as it is constructed, before a key
    // is asked for.
    EXPECT_THROW(JsonReader(j("[]"), "Test"), JsonTypeError);
}

TEST(JsonHelpers, IdsStayExactAndOutOfRangeIntegersFail)
{
    // The id is above 2^53, and doubles of this size lie 256 apart, so it stays exact only if it
    // is handled as an integer throughout. "big" is 2^63, one more than a qint64 holds, and "f" is
    // a floating number even though its value is whole.
    const Json map = j(R"({"id":1700000000123123456,"big":9223372036854775808,"f":1.7e18})");
    const JsonReader r(map, "Test");
    EXPECT_EQ(r.requireInt("id"), 1700000000123123456LL);
    EXPECT_THROW(r.requireInt("big"), JsonTypeError);
    EXPECT_THROW(r.requireInt("f"), JsonTypeError);
    Json out = Json::object();
    out["id"] = r.requireInt("id");
    EXPECT_EQ(out.dump(), R"({"id":1700000000123123456})");
}

TEST(JsonHelpers, TextsKeepNullApartFromEmpty)
{
    // A null text is written as JSON null and an empty one as "", so the difference survives
    // storage.
    EXPECT_TRUE(jsonText(QString()).is_null());
    EXPECT_EQ(jsonText(QStringLiteral("")), Json(""));
    const Json map = j(R"({"e":""})");
    EXPECT_FALSE(JsonReader(map, "Test").text("e").isNull());
}

// A text that begins with U+FEFF (once or twice) keeps it through every text reader, so storing it
// again writes the same bytes.
TEST(JsonHelpers, TextsKeepALeadingByteOrderMark)
{
    // In UTF-8 this one character is the three bytes EF BB BF, which some text decoders drop at
    // the start of a string.
    const QChar mark(0xFEFF);
    for (const QString &text : { QString(mark) + QStringLiteral("=x"),
             QString(mark) + mark + QStringLiteral("a"), QString(mark) }) {
        SCOPED_TRACE(text.size());
        const std::string bytes = text.toStdString();
        // Makes sure the conversion to bytes kept the mark; otherwise the readers below would be
        // tested on a text that never had it.
        ASSERT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u);
        Json map = Json::object();
        map["t"] = bytes;
        map["tags"] = Json::array({ bytes });
        map["images"] = Json::array({ bytes });
        const JsonReader r(map, "Test");
        EXPECT_EQ(r.text("t"), text);
        EXPECT_EQ(r.requireText("t"), text);
        EXPECT_EQ(jsonToText(map["t"]), text);
        EXPECT_EQ(parseJsonTags(map), QStringList { text });
        EXPECT_EQ(parseJsonImages(map), QStringList { text });
        EXPECT_EQ(jsonText(r.text("t")), map["t"]) << "written back byte for byte";
    }
}

namespace {

// Global because a Qt message handler is a plain function pointer and cannot capture a local list.
QStringList gStoredImagesWarnings;

// While this is installed, messages of other kinds are dropped, not passed on to the previous
// handler.
void keepStoredImagesWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        gStoredImagesWarnings << message;
}

} // namespace

// A stored record's images: what the strict reader reads, it reads alike; what the strict reader
// refuses is read as the value given for it and logged, once per table and row.
TEST(JsonHelpers, StoredImagesReadRefusedValuesAsGivenAndLogEachRowOnce)
{
    // Rows of their own on every run (the log remembers rows for the whole process).
    static qint64 nextRow = 917000;
    const StoredRow bill { "user_bill", ++nextRow };
    // Shares its row id with the bill on purpose: the second table must still get a warning of its
    // own.
    const StoredRow plan { "user_installment", bill.id };
    gStoredImagesWarnings.clear();
    // Use EXPECT, not ASSERT, until the handler is restored: a failing ASSERT returns from the
    // test and would leave this one installed for those that follow.
    const QtMessageHandler previous = qInstallMessageHandler(keepStoredImagesWarning);

    for (const char *readable : { "{}", R"({"images":null})", R"({"images":"[\"a\",null]"})",
             R"({"images":["b"]})", R"({"images":5})" }) {
        SCOPED_TRACE(readable);
        // The given value "x" must not show up here, since it belongs to refused values only.
        EXPECT_EQ(parseStoredImages(j(readable), bill, QStringList { "x" }),
            parseJsonImages(j(readable)));
    }
    // Noted before the refused values begin to add warnings, and checked once the handler is back.
    const bool quietWhenReadable = gStoredImagesWarnings.isEmpty();
    for (const char *refused : { R"({"images":"[a"})", R"({"images":"{}"})", R"({"images":[1]})",
             R"({"images":"\"a.jpg\""})" }) {
        SCOPED_TRACE(refused);
        // The same refused text gives an empty list or no list, depending only on the value passed
        // for it.
        EXPECT_EQ(parseStoredImages(j(refused), bill, QStringList()), QStringList());
        EXPECT_EQ(parseStoredImages(j(refused), bill, std::nullopt), std::nullopt);
        EXPECT_EQ(parseStoredImages(j(refused), plan, std::nullopt), std::nullopt);
    }
    // The fallback covers the images value alone; a row that is not an object still raises the
    // error.
    EXPECT_THROW(parseStoredImages(j("[]"), bill, std::nullopt), JsonTypeError);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(quietWhenReadable);
    // Four refused texts read three times each make twelve refusals, yet only two warnings remain:
    // one for the bill row and one for the plan row. The ASSERT protects the indexing below.
    ASSERT_EQ(gStoredImagesWarnings.size(), 2) << gStoredImagesWarnings.join(u'\n').toStdString();
    EXPECT_TRUE(gStoredImagesWarnings[0].startsWith(
        QStringLiteral("user_bill row %1: images unreadable").arg(bill.id)));
    EXPECT_TRUE(gStoredImagesWarnings[1].startsWith(
        QStringLiteral("user_installment row %1: images unreadable").arg(bill.id)));
}

TEST(JsonHelpers, AppendedStringsAreTheBytesOfTheValuesDump)
{
    // All 128 ASCII characters, including NUL, the control characters, the quote and the
    // backslash, so each escape rule in that range is compared with the library's own dump.
    std::string every;
    for (int c = 0; c < 0x80; ++c)
        every += char(c);
    for (const std::string &text : { std::string(), std::string("plain"), every,
             std::string(R"({"remark":"a \"quoted\" \\ path","n":[1,2]})"),
             std::string("\xe5\x8d\x88\xe9\xa5\xad \xf0\x9f\x8d\x9c\x7f end\n") }) {
        // Starting from "x" shows that the string is appended and what was there before is kept.
        std::string out = "x";
        appendJsonString(out, text);
        EXPECT_EQ(out, "x" + Json(text).dump()) << text;
    }
}
