#include "zarn/markup/JsonTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarn/testing/JsonTokenizerSteps.h"

using namespace zarn;

namespace {

// The events of a run as one text: "{" "}" "[" "]", "K:key", "S:text",
// "N:number", "T", "F", "0" (null), separated by blanks.
struct Outcome {
    JsonParseResult result;
    std::string events;
};

void record(JsonEventKind kind, const JsonTokenizer& tokenizer, void* user)
{
    std::string& out = *static_cast<std::string*>(user);
    if (!out.empty())
        out += ' ';
    switch (kind) {
    case JsonEventKind::BeginObject: out += '{'; break;
    case JsonEventKind::EndObject: out += '}'; break;
    case JsonEventKind::BeginArray: out += '['; break;
    case JsonEventKind::EndArray: out += ']'; break;
    case JsonEventKind::Key: out += (tokenizer.keyUnquoted() ? "U:" : "K:") + std::string(tokenizer.token()); break;
    case JsonEventKind::Value:
        switch (tokenizer.valueType()) {
        case JsonValueType::String: out += "S:" + std::string(tokenizer.token()); break;
        case JsonValueType::Number: out += "N:" + std::string(tokenizer.token()); break;
        case JsonValueType::True: out += 'T'; break;
        case JsonValueType::False: out += 'F'; break;
        case JsonValueType::Null: out += '0'; break;
        default: out += '?'; break;
        }
        break;
    }
}

Outcome run(const std::string& text, JsonTokenizer::TokenBuffer buffer = JsonTokenizer::TokenBuffer::Growable)
{
    Outcome r;
    JsonTokenizer tokenizer(record, &r.events, buffer);
    r.result = JsonTokenizer::parseText(text.data(), text.data() + text.size(), tokenizer);
    return r;
}

} // namespace

TEST(JsonTokenizer, EventSequences)
{
    struct Case {
        const char* text;
        const char* events;
    };
    const Case cases[] = {
        {R"({"a": 1, "b": [true, false, null], "c": "x"})", "{ K:a N:1 K:b [ T F 0 ] K:c S:x }"},
        {R"({"a": 1,})", "{ K:a N:1 }"},
        {"{key_1: 2}", "{ U:key_1 N:2 }"},
        {"{key :2}", "{ U:key N:2 }"},
        {"[0x1F, -0xab, 1.5, 1.5e3, 1.5e+3, 1.5e10, 2.]", "[ N:0x1F N:-0xab N:1.5 N:1.5e3 N:1.5e+3 N:1.5e10 N:2. ]"},
        {"[1 /* note */, 2, // rest\n 3]", "[ N:1 N:2 N:3 ]"},
        {R"(["a\nb", "\u00e9\/"])", "[ S:a\nb S:\xC3\xA9/ ]"},
        {R"(["\ud83d\ude00", "\ud800x"])", "[ S:\xF0\x9F\x98\x80 S:\xEF\xBF\xBDx ]"},
        {"[true,false]", "[ T F ]"},
        {"\"top\"", "S:top"},
        {"  42  ", "N:42"},
        {"{\"k\\\"q\": \"/a/\"}", "{ K:k\"q S:/a/ }"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.text);
        EXPECT_EQ(r.result.code, 0) << c.text;
        EXPECT_EQ(r.events, c.events) << c.text;
    }
}

TEST(JsonTokenizer, ErrorsWithTheirPlace)
{
    struct Case {
        const char* text;
        int line;
        int column;
    };
    const Case cases[] = {
        {"", 1, 0},                 // a value is expected at the end
        {" /* only */ // this\n", 2, 0},
        {"[1,]", 1, 3},             // no trailing comma in arrays
        {"[01]", 1, 2},
        {"[1e5]", 1, 2},
        {"[.5]", 1, 1},
        {"[+1]", 1, 1},
        {"[1 / 2]", 1, 4},
        {R"(["\q"])", 1, 3},
        {"[truex]", 1, 5},
        {"1 2", 1, 2},
        {"[1", 1, 2},               // open at the end: the depth check
        {"{\"a\" 1}", 1, 5},
        {"{\n  \"a\": tru }", 2, 10},
        {"[1}", 1, 2},
        {"]", 1, 0},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.text);
        EXPECT_EQ(r.result.code, 1) << c.text;
        EXPECT_EQ(r.result.line, c.line) << c.text;
        EXPECT_EQ(r.result.column, c.column) << c.text;
    }
}

TEST(JsonTokenizer, NestingIsBoundedAt64)
{
    const std::string deepest = std::string(64, '[') + std::string(64, ']');
    EXPECT_EQ(run(deepest).result.code, 0);
    const Outcome tooDeep = run(std::string(65, '[') + std::string(65, ']'));
    EXPECT_EQ(tooDeep.result.code, 1);
    EXPECT_EQ(tooDeep.result.column, 64);
    const Outcome objects = run(std::string(1000000, '{'));
    EXPECT_EQ(objects.result.code, 1);
    EXPECT_EQ(objects.result.column, 1); // a key is expected after the first
}

TEST(JsonTokenizer, ErrorsAreSticky)
{
    std::string events;
    JsonTokenizer tokenizer(record, &events);
    EXPECT_EQ(tokenizer.step(']'), 1);
    EXPECT_TRUE(tokenizer.failed());
    EXPECT_EQ(tokenizer.step('1'), 1);
    EXPECT_EQ(tokenizer.step(0), 1);
}

// The fixed buffer holds 127 bytes: a longer key, string or number fails the
// step instead of being cut short unseen.
TEST(JsonTokenizer, FixedBufferRefusesLongTokens)
{
    const auto fixed = JsonTokenizer::TokenBuffer::Fixed;
    const std::string fits(127, 'a');
    const std::string longer(128, 'a');
    const Outcome ok = run("{\"" + fits + "\": \"" + fits + "\"}", fixed);
    EXPECT_EQ(ok.result.code, 0);
    EXPECT_EQ(ok.events, "{ K:" + fits + " S:" + fits + " }");

    struct Case {
        std::string text;
        int column;
    };
    const Case cases[] = {
        {"[\"" + longer + "\"]", 129},
        {"{\"" + longer + "\": 1}", 129},
        {"{" + longer + ": 1}", 128},
        {"[1" + std::string(127, '0') + "]", 128},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.text, fixed);
        EXPECT_EQ(r.result.code, 1) << c.text.substr(0, 3);
        EXPECT_EQ(r.result.column, c.column) << c.text.substr(0, 3);
        EXPECT_EQ(run(c.text).result.code, 0) << "growable " << c.text.substr(0, 3);
    }
}

TEST(JsonTokenizer, CallbackErrorsLeaveTheStep)
{
    const auto throwing = [](JsonEventKind kind, const JsonTokenizer& t, void*) {
        if (kind == JsonEventKind::Value)
            throw JsonParserException("stop", 0, t.line(), t.column());
    };
    JsonTokenizer tokenizer(throwing);
    const std::string text = "[\n 7]";
    try {
        JsonTokenizer::parseText(text.data(), text.data() + text.size(), tokenizer);
        FAIL() << "no exception";
    } catch (const JsonParserException& e) {
        const JsonParserException copy = e;
        EXPECT_STREQ(copy.what(), "stop");
        EXPECT_EQ(copy.line(), 2);
        EXPECT_EQ(copy.column(), 2);
    }
}

// parseText takes runs of a key's, string's or number's bytes and of blanks
// at once: at every place of the runs against its blocks of sixteen bytes,
// and with both token buffers, it reads exactly what one step per byte read.
TEST(JsonTokenizer, RunsReadAsStepsPerByteRead)
{
    const std::string longText(40, 'x');
    const std::string fits(127, 'k');
    const std::vector<std::string> texts = {
        R"({"id": 12, "name": "Channel 12 with a longer name", "unit": "km/h"})",
        "{\"" + longText + "\": \"" + longText + "\\\"" + longText + "\"}",
        R"(["esc \"q\" \\ \/ \b\f\n\r\t end", "\u00e9\u20ac", "\ud83d\ude00 after", "\ud83d lone", "\ud83d\"", "x\ud83d"])",
        "[\"\\ud83d" + std::string(130, 'a') + "\"]",
        "[\"caf\xC3\xA9 \xF0\x9F\x98\x80 bad \xC3 \xFF \xED\xA0\x80 \xE2\x82\"]",
        std::string("[\"ctl \x01\x1F\t\x7F", 10) + "\", \"nul " + std::string(1, '\0') + " inside\"]",
        "[\"raw\nline\r\nbreaks\rin text\", 1,\r\n 2]",
        "{\"k\\ny\": 1, key_name : 2, \"\": 3, bare_key_that_is_long_enough_for_two_blocks: 4}",
        "[123456789012345678901234567890, -0.000123456789e-12, 1.5E+300, 0x0123456789abcdefABCDEF, -0x1f, 0, -0]",
        "[true, false, null,\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t 1]",
        "  \r\n  /* block\n comment */ [1, // line\n 2 /**/ , \"/* not a comment */\"] // end",
        "{\"a\": [ { \"b\" : \"c\" } , [ ] , { } ] , }",
        "[\"" + fits + "\", \"" + fits + "x\"]",
        "{\"" + fits + "\": 1, " + fits + ": 2, \"" + fits + "x\": 3}",
        "[1" + std::string(126, '0') + ", 1" + std::string(127, '0') + "]",
        "[0x" + std::string(125, 'f') + ", 0x" + std::string(126, 'f') + "]",
        "[\"" + std::string(125, 'a') + "\\ud83d" + "bc\"]",
        "[\"" + std::string(124, 'a') + "\\ud83dbc\"]",
        "[\"unterminated " + longText,
        "{\"unterminated key " + longText,
        "[\"bad escape " + longText + "\\q\"]",
        "[1, 2 3]",
        "[\"text\" \"text\"]",
        "\"top level " + longText + "\"",
        "1,a:2",
        "1,\"" + longText,
        "[\"\\u12",
        "{\"a\": // the text ends in a comment",
        "{\"a\": 1, \"b\": /* open",
        "[\"a\" ,  /* then */ 1]",
    };
    for (const std::string& body : texts)
        for (size_t lead = 0; lead <= 17; ++lead)
            for (const auto buffer : {JsonTokenizer::TokenBuffer::Growable, JsonTokenizer::TokenBuffer::Fixed}) {
                const std::string text = std::string(lead, ' ') + body;
                ASSERT_EQ(test::traceWholeText(text, buffer), test::traceByteByByte(text, buffer))
                    << text.substr(0, 40) << " (fixed " << (buffer == JsonTokenizer::TokenBuffer::Fixed) << ")";
            }
}

// The runs keep their bytes as they are: no decoding, no check of the UTF-8,
// and line ends inside a text still move the position.
TEST(JsonTokenizer, TextsKeepTheirBytes)
{
    const std::string invalid = "[\"a\xC3 \xFF\xED\xA0\x80" + std::string(20, 'b') + "\"]";
    EXPECT_EQ(run(invalid).events, "[ S:a\xC3 \xFF\xED\xA0\x80" + std::string(20, 'b') + " ]");
    const std::string controls = std::string("[\"\x01\t", 4) + std::string(1, '\0') + "\x1F\"]";
    EXPECT_EQ(run(controls).events, "[ S:" + controls.substr(2, 4) + " ]");
    const Outcome broken = run("[\"one\ntwo " + std::string(30, 'c') + "\\x\"]");
    EXPECT_EQ(broken.result.code, 1);
    EXPECT_EQ(broken.result.line, 2);
    EXPECT_EQ(broken.result.column, 35);
}
