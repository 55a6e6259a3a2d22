/*
 * Reads JSON texts, in standard form and in a looser dialect, with JsonReader and checks the
 * tokens, the error messages and their positions. A text is pushed onto a SourceStack, which the
 * reader takes its input from; the tests then either pull events with readNext() until it returns
 * false, or call start() and ask for keys and values step by step. Errors are thrown, passed to a
 * callback or only recorded, depending on how the reader is set up. Further tests cover escapes,
 * malformed UTF-8, NUL characters and the nesting limit.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zarn/markup/JsonReader.h"
#include "zarn/markup/parsers/SourceStack.h"

using namespace zarn;
using namespace zarn::parsers::lang_jsonx;
using namespace std::string_literals;
using zarn::parsers::ErrorInfo;
using zarn::parsers::SourceStack;

namespace {

// Copies by iterator, so NUL characters inside the text are kept.
std::vector<char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// One token as readNext() reports it. The defaulted comparison lets whole event lists be checked
// with a single EXPECT_EQ.
struct Event {
    Symbol kind;
    std::string text;
    bool operator==(const Event&) const = default;
};

// GoogleTest prints events with this when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Event& e) { return out << symbolName(e.kind) << "'" << e.text << "'"; }

// Every readNext event of a text, read without throwing.
std::vector<Event> eventsOf(const std::string& text, ErrorInfo* error = nullptr)
{
    SourceStack source;
    source.pushText(bytesOf(text));
    JsonReader reader(source);
    // With throwing off, a syntax error makes readNext() return false. The events before it are
    // kept, and errorInfo() tells an error from the normal end of the text.
    reader.setThrowMode(false);
    std::vector<Event> events;
    while (reader.readNext())
        events.push_back({reader.lastToken().kind, reader.tokenText()});
    if (error)
        *error = reader.errorInfo();
    return events;
}

// For a text without errors the result is an ErrorInfo whose ok() is true.
ErrorInfo errorOf(const std::string& text)
{
    ErrorInfo error;
    eventsOf(text, &error);
    return error;
}

std::string repeated(const std::string& piece, size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Nearly 200 times the nesting limit, so the refusal has to come at the limit and not from the
// size of the input.
constexpr size_t kDeep = 100000;
const char* const kNestingMessage = "Nesting deeper than 512 levels.";

} // namespace

TEST(JsonReaderTest, ExtendedDialectReadsLikeStandardJson)
{
    const std::string standard = R"({"name": "gauge", "size": 12, "tags": ["a", "b"], "on": true, "none": null})";
    // Commas may be left out between members and between elements, and one may stand before a
    // closing bracket. All three comment styles occur, and keys may be bare or strings in single
    // quotes.
    const std::string extended = "// settings\n"
                                 "{ name: 'gauge'   # unquoted key, single quotes\n"
                                 "  size: 12\n"
                                 "  /* block\n comment */ tags: [\"a\" \"b\",],\n"
                                 "  on: true, none: null,\n"
                                 "}";
    ErrorInfo error;
    const auto expected = eventsOf(standard);
    EXPECT_EQ(eventsOf(extended, &error), expected);
    EXPECT_TRUE(error.ok()) << error.message;
    // Two events for the object, two for the array and its two elements, five keys and four scalar
    // values make 15.
    ASSERT_EQ(expected.size(), 15u);
    EXPECT_EQ(expected[1], (Event{Key, "name"}));
    EXPECT_EQ(expected[6], (Event{BeginArray, "["}));
}

TEST(JsonReaderTest, NumberWordsAndKeywords)
{
    struct Case {
        const char* text;
        std::vector<Event> values;
    };
    // The token text keeps the spelling of the source; nothing is converted to a value. An
    // exponent alone makes a number a double, as in "1e5". In "1-2" the sign starts a second
    // number, which needs no comma before it. Keywords match only in lower case and as whole
    // words, so "True" and "truex" are identifiers.
    const Case cases[] = {
        {"[0x1E]", {{IntegerLiteral, "0x1E"}}},
        {"[0b101]", {{IntegerLiteral, "0b101"}}},
        {"[1e5]", {{DoubleLiteral, "1e5"}}},
        {"[1.0]", {{DoubleLiteral, "1.0"}}},
        {"[-2.5E-3]", {{DoubleLiteral, "-2.5E-3"}}},
        {"[+7]", {{IntegerLiteral, "+7"}}},
        {"[1-2]", {{IntegerLiteral, "1"}, {IntegerLiteral, "-2"}}},
        {"[True NULL true truex false null]",
         {{Identifier, "True"}, {Identifier, "NULL"}, {True, "true"}, {Identifier, "truex"}, {False, "false"},
          {Null, "null"}}},
        {"[/word]", {{Identifier, "word"}}}, // a slash that starts no comment is dropped
    };
    for (const auto& c : cases) {
        ErrorInfo error;
        auto events = eventsOf(c.text, &error);
        EXPECT_TRUE(error.ok()) << c.text << ": " << error.message;
        // The comparison below drops the first and last event, the brackets; with fewer than two
        // events its iterators would form no valid range.
        ASSERT_GE(events.size(), 2u) << c.text;
        EXPECT_EQ(std::vector<Event>(events.begin() + 1, events.end() - 1), c.values) << c.text;
    }
}

TEST(JsonReaderTest, LeadingFullStopStartsNoToken)
{
    // A number needs a digit before its point, so the full stop itself is reported as a stray
    // character.
    const ErrorInfo error = errorOf("[.5]");
    EXPECT_EQ(error.code, 1001);
    EXPECT_EQ(error.message, "Unexpected symbol: Undefined \".\".");
    // A stray character is an error at the top level too, not an empty document.
    EXPECT_EQ(errorOf(" @").message, "Unexpected symbol: Undefined \"@\".");
}

TEST(JsonReaderTest, StringEscapesAndQuotes)
{
    struct Case {
        const char* text;
        std::string decoded;
    };
    // A backslash before a line break joins the lines, for "\r\n" as well as for "\n". Only
    // backtick strings may hold a bare line break, and there "\r\n" is read as a single "\n". The
    // other kinds of quote need no escape inside a string.
    const Case cases[] = {
        {R"(["\u00e9"])", "\xC3\xA9"},
        {R"(["\u00E9"])", "\xC3\xA9"},
        {R"(["\uD83D\uDE00"])", "\xF0\x9F\x98\x80"}, // a surrogate pair is one character
        {R"(["\x00E9"])", "\xC3\xA9"},                 // the form older settings texts hold
        {R"(["a\"b\\c\/d\`e"])", "a\"b\\c/d`e"},
        {R"(["\b\f\n\r\t"])", "\b\f\n\r\t"},
        {"[\"line\\\ncontinued\\\r\nhere\"]", "linecontinuedhere"},
        {"[`two\r\nlines`]", "two\nlines"},
        {"['it\"s']", "it\"s"},
        {"[\"gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80\"]", "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"[\"\"]", ""},
    };
    for (const auto& c : cases) {
        ErrorInfo error;
        const auto events = eventsOf(c.text, &error);
        EXPECT_TRUE(error.ok()) << c.text << ": " << error.message;
        // Opening bracket, string, closing bracket: reading went on to the end of the array after
        // the string.
        ASSERT_EQ(events.size(), 3u) << c.text;
        EXPECT_EQ(events[1], (Event{StringLiteral, c.decoded})) << c.text;
    }
}

TEST(JsonReaderTest, StringErrors)
{
    struct Case {
        const char* text;
        const char* message;
        uint32_t column;
    };
    // The column is that of the character that cannot be accepted. In the first case it is the
    // closing quote at column 7, where the third hex digit should stand; in the second it is the
    // quote after the backslash, as \' is unknown even in single-quoted strings; in the others it
    // is the line break itself.
    const Case cases[] = {
        {R"(["\u12"])", "Escape sequence \\u expected 4 hexadecimal digits.", 7},
        {R"(['it\'s'])", "Unknown escape sequence \\'.", 6},
        {"[\"one\ntwo\"]", "Newline character encountered in non-backtick delimited string.", 6},
        {"[\"one\rtwo\"]", "Carriage return character encountered in non-backtick delimited string.", 6},
    };
    for (const auto& c : cases) {
        const ErrorInfo error = errorOf(c.text);
        // Code 1000 covers faults in the text such as bad strings, early ends and too deep
        // nesting; 1001 is used for a token in the wrong place.
        EXPECT_EQ(error.code, 1000) << c.text;
        EXPECT_EQ(error.message, c.message);
        EXPECT_EQ(error.location.line, 1u) << c.text;
        EXPECT_EQ(error.location.column, c.column) << c.text;
    }
}

TEST(JsonReaderTest, LoneSurrogateEscapeThrowsInBothModes)
{
    // Half a surrogate pair has no UTF-8 form. The exception comes through even with throwing off,
    // as eventsOf sets it, so a caller that relies on errorInfo() alone still has to be ready for
    // it.
    for (const char* text : {R"(["\uD83D"])", R"(["\uDE00x"])", R"(["\uD83Dx"])"}) {
        EXPECT_THROW(eventsOf(text), parsers::EncodingException) << text;
        SourceStack source;
        source.pushText(bytesOf(text));
        JsonReader reader(source);
        EXPECT_THROW(while (reader.readNext()) {}, parsers::EncodingException) << text;
    }
}

TEST(JsonReaderTest, StructureErrors)
{
    struct Case {
        const char* text;
        int32_t code;
        const char* message;
        uint32_t line;
        uint32_t column;
    };
    // When the token after a key or value does not fit, the error names the earlier token: "1 2"
    // blames the 1, and a key without a colon is blamed itself. An early end is placed just behind
    // the last character, so "[1, 2" gives column 6, and after a final line break it is column 1
    // of the next line. String tokens are quoted with their own quotes, hence the doubled marks.
    const Case cases[] = {
        {"{\"a\": 1,\n \"b\" }", 1001, "Unexpected symbol: StringLiteral \"\"b\"\".", 2, 2},
        {"{\n  \"key\":\n}", 1001, "Unexpected symbol: EndObject \"}\".", 3, 1},
        {"[1, 2", 1000, "Unexpected end of input, expected ]", 1, 6},
        {"{\"a\": [1]\n", 1000, "Unexpected end of input, expected }", 2, 1},
        {"1 2", 1001, "Unexpected symbol: IntegerLiteral \"1\".", 1, 1},
        {"[1 : 2]", 1001, "Unexpected symbol: IntegerLiteral \"1\".", 1, 2},
        {"{\"a\" 1}", 1001, "Unexpected symbol: StringLiteral \"\"a\"\".", 1, 2},
    };
    for (const auto& c : cases) {
        const ErrorInfo error = errorOf(c.text);
        EXPECT_EQ(error.code, c.code) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
        if (c.line != 0) {
            EXPECT_EQ(error.location.line, c.line) << c.text;
            EXPECT_EQ(error.location.column, c.column) << c.text;
        }
    }
    // A key without its value: the error names the closing brace.
    const ErrorInfo keyOnly = errorOf("{\"a\": 1,\n \"b\": }");
    EXPECT_EQ(keyOnly.message, "Unexpected symbol: EndObject \"}\".");
    EXPECT_EQ(keyOnly.location.line, 2u);
    EXPECT_EQ(keyOnly.location.column, 7u);
}

TEST(JsonReaderTest, ColumnsCountBytes)
{
    // Each é is two bytes in UTF-8: the stray brace stands at byte column 10.
    const ErrorInfo error = errorOf("[\"\xC3\xA9\xC3\xA9\", }");
    EXPECT_EQ(error.code, 1001);
    EXPECT_EQ(error.message, "Unexpected symbol: EndObject \"}\".");
    // Bracket and quote take columns 1 and 2, the letters 3 to 6, then quote, comma and space 7 to
    // 9. Counting characters would give 8.
    EXPECT_EQ(error.location.column, 10u);
}

TEST(JsonReaderTest, EmptyDocumentGivesNoEventAndNoError)
{
    ErrorInfo error;
    EXPECT_TRUE(eventsOf("  // nothing\n /* at all */ # here\n", &error).empty());
    EXPECT_TRUE(error.ok());
    EXPECT_TRUE(eventsOf("", &error).empty());
    EXPECT_TRUE(error.ok());
}

TEST(JsonReaderTest, TopLevelScalarAndSecondDocument)
{
    // A scalar may stand alone at the top level, but a second one after it is an error, as "1 2"
    // shows among the structure errors.
    EXPECT_EQ(eventsOf("  42  "), (std::vector<Event>{{IntegerLiteral, "42"}}));
    // A further top-level object or array is read as well.
    EXPECT_EQ(eventsOf("{}[]").size(), 4u);
}

TEST(JsonReaderTest, OperationsBeforeStartThrowLogicError)
{
    SourceStack source;
    source.pushText(bytesOf("{}"));
    JsonReader reader(source);
    // readNext() works on a fresh reader, but the step-by-step calls throw until start() has been
    // called.
    EXPECT_THROW(reader.beginObject(), std::logic_error);
    EXPECT_THROW(reader.accept(BeginObject), std::logic_error);
    reader.start();
    EXPECT_TRUE(reader.beginObject());
    EXPECT_TRUE(reader.endObject());
}

TEST(JsonReaderTest, AfterAnErrorLoopsEnd)
{
    SourceStack source;
    source.pushText(bytesOf("{ \"a\": \"x\\q\", \"b\": 2 }"));
    std::vector<ErrorInfo> reported;
    // A reader built with a callback has throw mode off from the start and reports its error
    // through the callback.
    JsonReader reader(source, [&](const ErrorInfo& e) { reported.push_back(e); });
    EXPECT_FALSE(reader.throwMode());
    reader.start();
    EXPECT_TRUE(reader.beginObject());
    reader.matchKey("a"); // the bad escape is met while the key is taken
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].message, "Unknown escape sequence \\q.");
    EXPECT_FALSE(reader.ok());
    // After an error endObject() and endArray() return true, so loops such as "while
    // (!reader.endObject())" come to an end. The reading calls return false. Callers therefore
    // check ok() after a loop to learn whether the closing bracket was really there.
    EXPECT_TRUE(reader.endObject());
    EXPECT_TRUE(reader.endArray());
    EXPECT_FALSE(reader.readValue());
    EXPECT_FALSE(reader.readKey());
    EXPECT_FALSE(reader.skipValue());
    EXPECT_FALSE(reader.beginObject());
    EXPECT_FALSE(reader.readNext());
    EXPECT_EQ(reported.size(), 1u); // the first error stays the one recorded
}

TEST(JsonReaderTest, ThrowModeRaisesTypedErrors)
{
    {
        SourceStack source;
        source.pushText(bytesOf("[1, 2"), "layout.json");
        // Without a callback, throw mode is on by default. The name given to pushText() opens the
        // message, followed by line and column.
        JsonReader reader(source);
        try {
            while (reader.readNext()) {
            }
            FAIL() << "no error";
        } catch (const parsers::SyntaxError& e) {
            EXPECT_EQ(e.code(), 1000);
            EXPECT_EQ(std::string(e.what()), "layout.json (1,6): SyntaxError: Unexpected end of input, expected ]");
        }
    }
    {
        SourceStack source;
        source.pushText(bytesOf("{\"a\":}"));
        JsonReader reader(source);
        try {
            while (reader.readNext()) {
            }
            FAIL() << "no error";
        } catch (const JsonReader::UnexpectedSymbolError& e) {
            // The exception carries the token itself, so a handler need not take the message
            // apart. The brace follows the five bytes of "{\"a\":", at column 6.
            EXPECT_EQ(e.symbol(), EndObject);
            EXPECT_EQ(e.text(), "}");
            EXPECT_EQ(e.location().column, 6u);
        }
    }
    {
        SourceStack source;
        source.pushText(bytesOf("{ \"n\": \"x\" }"));
        JsonReader reader(source);
        reader.start();
        reader.beginObject();
        ASSERT_TRUE(reader.matchKey("n"));
        EXPECT_THROW(reader.expectNumber(), JsonReader::ExpectedSymbolError);
        // A thrown error is recorded as well and can still be read from the reader after the
        // catch. An expect call adds the kind it wanted to the message.
        EXPECT_EQ(reader.errorInfo().message, "Unexpected symbol: StringLiteral \"\"x\"\". Expected NumericLiteral");
    }
}

TEST(JsonReaderTest, KeyByKeyWalk)
{
    SourceStack source;
    source.pushText(bytesOf(R"({ "ecu_family": "M1", "unknown": {"deep": [1, {"x": 2}]}, pins: [3, 4], 'timers': 5 })"));
    JsonReader reader(source);
    reader.start();
    ASSERT_TRUE(reader.expectBeginObject());
    std::string family;
    std::vector<std::string> pins;
    std::string timers;
    // endObject() is true once the closing brace has been taken. A matchKey() that does not match
    // leaves the key in place for the next branch, so members may come in any order.
    while (!reader.endObject()) {
        if (reader.matchKey("ecu_family")) {
            ASSERT_TRUE(reader.readScalar(StringLiteral));
            family = reader.tokenText();
        } else if (reader.matchKey("pins")) {
            if (reader.beginArray()) {
                while (!reader.endArray()) {
                    ASSERT_TRUE(reader.expectNumber());
                    pins.push_back(reader.tokenText());
                }
            }
        } else if (reader.matchKey("timers")) {
            ASSERT_TRUE(reader.expectNumber());
            timers = reader.tokenText();
        } else {
            // An unknown member must be taken whole, key and value, or the loop would meet the
            // same key again. skipValue() passes over nested objects and arrays in one call.
            ASSERT_TRUE(reader.expectKey());
            ASSERT_TRUE(reader.skipValue());
        }
    }
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(family, "M1");
    EXPECT_EQ(pins, (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(timers, "5");
    // At the end of the input there is no next token, and the kind is Undefined.
    EXPECT_EQ(reader.peekKind(), Undefined);
}

TEST(JsonReaderTest, EmptyQuotedKeyKeepsItsText)
{
    const auto events = eventsOf(R"({"": 1, "k": ""})");
    ASSERT_EQ(events.size(), 6u);
    // An empty key yields empty text, without its quotes, just like the empty string value at
    // index 4.
    EXPECT_EQ(events[1], (Event{Key, ""}));
    EXPECT_EQ(events[4], (Event{StringLiteral, ""}));
}

TEST(JsonReaderTest, ValuesKnowTheirPlace)
{
    SourceStack source;
    source.pushText(bytesOf("{\n  \"a\": [10,\n    20]\n}"), "doc.json");
    JsonReader reader(source);
    std::vector<parsers::SourceLocation> places;
    while (reader.readNext())
        if (reader.lastToken().kind == IntegerLiteral)
            places.push_back(reader.locate(reader.lastToken()));
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[0].fileName, "doc.json");
    EXPECT_EQ(places[0].line, 2u);
    EXPECT_EQ(places[0].column, 9u);
    EXPECT_EQ(places[1].line, 3u);
    EXPECT_EQ(places[1].column, 5u);
    // Lines and columns count from 1, offsets from 0: 2 bytes in the first line, 12 in the second
    // and 4 spaces come before the 20.
    EXPECT_EQ(places[1].offset, 18u);
}

TEST(JsonReaderTest, SourceLocations)
{
    parsers::SourceFiles files;
    const auto file = files.add(bytesOf("a\nbc\n"), "f");
    const auto c = files.locate(file->begin() + 3);
    EXPECT_EQ(c.line, 2u);
    EXPECT_EQ(c.column, 2u);
    EXPECT_EQ(c.offset, 3u);
    // Asked directly, the file does locate its end, here on the empty line after the last line
    // break. A search over all files gives an empty location for the same pointer.
    const auto end = file->locate(file->end());
    EXPECT_EQ(end.line, 3u);
    EXPECT_EQ(end.column, 1u);
    EXPECT_TRUE(files.locate(file->end()).empty()); // the end belongs to no file

    SourceStack stack;
    // A text pushed without a name gets one from a counter that starts at 0.
    EXPECT_EQ(stack.pushText(bytesOf("x"))->name(), "source0");
    EXPECT_EQ(stack.pushText(bytesOf("y"))->name(), "source1");
    EXPECT_EQ(parsers::formatError({"f", 2, 3, 0, 0}, "bad"), "f (2,3): bad");
    // An empty location leaves out the whole prefix, not just the file name.
    EXPECT_EQ(parsers::formatError({}, "bad"), "bad");
    EXPECT_STREQ(parsers::errorCodeText(1001), "Unexpected Symbol");
    // A code without a text of its own falls back to a general word.
    EXPECT_STREQ(parsers::errorCodeText(1234), "Error");
}

TEST(JsonReaderTest, MalformedUtf8BecomesReplacementCharacters)
{
    // A cut-off sequence does not swallow the closing quote.
    const auto events = eventsOf("[\"a\xC3\", \"\xFF\"]");
    // Two brackets and two strings: bad bytes are replaced without an error, and reading goes on.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].text, "a\xEF\xBF\xBD");
    EXPECT_EQ(events[2].text, "\xEF\xBF\xBD");
}

TEST(JsonReaderTest, NestingBeyondTheLimitIsRefused)
{
    const size_t limit = JsonReader::kMaxNesting;
    ASSERT_EQ(limit, 512u);
    ErrorInfo error;
    // Exactly 512 levels are still accepted, with one event for each opening and each closing
    // bracket.
    EXPECT_EQ(eventsOf(repeated("[", limit) + repeated("]", limit), &error).size(), 2 * limit);
    EXPECT_TRUE(error.ok()) << error.message;

    // Well-formed and broken, arrays and objects: the error stands at the
    // first bracket too many.
    struct Case {
        std::string text;
        uint32_t column;
    };
    // The argument is the number of bytes per level. The first 512 levels fill unit * 512 bytes
    // and the refused bracket follows: column 513 for "[" and 2561 for the five bytes of
    // "{\"a\":". The four bytes of "[{a:" open two levels, so its unit is 2 and the column 1025.
    const auto column = [](size_t unit) { return static_cast<uint32_t>(unit * 512 + 1); };
    const Case cases[] = {
        {repeated("[", limit + 1) + repeated("]", limit + 1), column(1)},
        {repeated("[", kDeep) + repeated("]", kDeep), column(1)},
        {repeated("[", kDeep), column(1)},
        {repeated("{\"a\":", kDeep) + "1" + repeated("}", kDeep), column(5)},
        {repeated("{a:", kDeep) + "1", column(3)},
        {repeated("[{a:", kDeep / 2) + repeated("}]", 10), column(2)},
    };
    for (const auto& c : cases) {
        // Some of these texts are hundreds of thousands of bytes long; the first 12 are enough to
        // name the case in a failure message.
        const std::string head = c.text.substr(0, 12);
        const ErrorInfo e = errorOf(c.text);
        EXPECT_EQ(e.code, 1000) << head;
        EXPECT_EQ(e.message, kNestingMessage) << head;
        EXPECT_EQ(e.location.line, 1u) << head;
        EXPECT_EQ(e.location.column, c.column) << head;

        SourceStack source;
        source.pushText(bytesOf(c.text));
        // The same text again with throw mode on, where the refusal has to arrive as an exception.
        JsonReader reader(source);
        try {
            while (reader.readNext()) {
            }
            ADD_FAILURE() << "no error: " << head;
        } catch (const parsers::SyntaxError& x) {
            EXPECT_EQ(x.code(), 1000) << head;
        }
    }
}

TEST(JsonReaderTest, SkipValueOverDeepValues)
{
    const size_t limit = JsonReader::kMaxNesting;
    // Tells whether reading can go on behind a skipped value. The result of skipValue() is not
    // looked at, because a failure shows in the calls after it.
    const auto skipIn = [](const std::string& value, ErrorInfo& error) {
        SourceStack source;
        source.pushText(bytesOf("{\"skip\": " + value + ", \"after\": 1}"));
        JsonReader reader(source);
        reader.setThrowMode(false);
        reader.start();
        EXPECT_TRUE(reader.expectBeginObject());
        EXPECT_TRUE(reader.matchKey("skip"));
        reader.skipValue();
        // endObject() comes last because it is also true after an error; matchKey() and
        // expectNumber() have to succeed first for the result to mean anything.
        const bool after = reader.matchKey("after") && reader.expectNumber() && reader.endObject();
        error = reader.errorInfo();
        return after;
    };
    ErrorInfo error;
    // The surrounding object takes one level.
    EXPECT_TRUE(skipIn(repeated("[", limit - 1) + repeated("]", limit - 1), error)) << error.message;
    // 511 skipped objects and the one around them reach 512, the deepest nesting allowed.
    EXPECT_TRUE(skipIn(repeated("{a:", limit - 1) + "0" + repeated("}", limit - 1), error)) << error.message;

    const std::string deep[] = {
        repeated("[", kDeep) + repeated("]", kDeep),
        repeated("[", kDeep),
        repeated("{a:", kDeep) + "0" + repeated("}", kDeep),
        repeated("{a:", kDeep),
    };
    // Skipping obeys the same limit as reading, whether or not the brackets are closed later on.
    for (const std::string& value : deep) {
        EXPECT_FALSE(skipIn(value, error));
        EXPECT_EQ(error.code, 1000);
        EXPECT_EQ(error.message, kNestingMessage);
    }

    // A key with no value is an error inside a skipped value too.
    EXPECT_FALSE(skipIn("{a: b: 1}", error));
    EXPECT_EQ(error.code, 1001);
    EXPECT_EQ(error.message, "Unexpected symbol: Identifier \"b\". Expected EndObject");
}

TEST(JsonReaderTest, NulIsACharacterNotTheEndOfInput)
{
    // Outside strings and comments it starts no token: a stray character.
    const std::pair<std::string, uint32_t> stray[] = {
        {"{\"a\": 1}\0{\"b\": 2}"s, 9}, {"[1,\0 2]"s, 4}, {"\0"s, 1}, {"[1]\0"s, 4}, {"42\0"s, 3},
        {"{\"a\": \0}"s, 7},
    };
    // The column is that of the NUL: the eight bytes of "{\"a\": 1}" put it at 9. A first value
    // that was complete does not hide it, so the text is not taken as ended there.
    for (const auto& [text, column] : stray) {
        const ErrorInfo error = errorOf(text);
        EXPECT_EQ(error.code, 1001) << column;
        // The message contains the NUL itself, so the expected text needs the s suffix to be
        // compared in full.
        EXPECT_EQ(error.message, "Unexpected symbol: Undefined \"\0\"."s) << column;
        EXPECT_EQ(error.location.column, column);
    }
    // In a string it is data; in a comment it is skipped like the rest.
    ErrorInfo error;
    EXPECT_EQ(eventsOf("[\"a\0b\", 'c\0', `\0`]"s, &error),
              (std::vector<Event>{{BeginArray, "["}, {StringLiteral, "a\0b"s}, {StringLiteral, "c\0"s},
                                  {StringLiteral, "\0"s}, {EndArray, "]"}}));
    EXPECT_TRUE(error.ok()) << error.message;
    // Brackets and two numbers give four events. A NUL does not end a comment: the "y" after the
    // first one is still skipped, up to the line break.
    EXPECT_EQ(eventsOf("[1 // x\0y\n, 2 /* \0 */ # \0\n]"s, &error).size(), 4u);
    EXPECT_TRUE(error.ok()) << error.message;
}
