/*
 * Feeds DBC text to the reader and checks the database it builds, the warnings it lists and the
 * errors it throws. Single lines and short texts are table rows of a text and a check function,
 * which runCases passes through readText and a Read. Other tests cover refused numbers, prepared
 * files, streams and locales. The last one parses the whole corpus and compares identifiers, names
 * and counts with what a Python script prints for the same files. Line numbers are part of many
 * expectations, so moving a line in a test text changes its expected result.
 */
#include "CorpusFiles.h"

#include <can/dbc/DbcReader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The outcome of one parse. It owns the database on the heap, so a Read can be returned by value
// while pointers to its frames and signals stay valid; they must not outlive it. The lookups
// return null at the first missing step, so a case can assert on them.
struct Read {
    std::unique_ptr<sdb::database> db = std::make_unique<sdb::database>();
    bool ok = false;
    std::vector<sdb::dbc::warning> warnings;

    sdb::network* net() const { return db->network_count() ? db->network_at(0) : nullptr; }
    // Takes the identifier as the database keeps it, with bit 31 set for an extended frame:
    // 0x80000400 and not 0x400.
    sdb::frame* frame(uint32_t id) const { return net() ? net()->find_frame(id) : nullptr; }
    const sdb::signal_info* signal(uint32_t id, const std::string& name) const
    {
        sdb::frame* f = frame(id);
        sdb::signal* s = f ? f->find_signal(name) : nullptr;
        return s ? &s->info() : nullptr;
    }
};

// A refused number is thrown as sdb::narrow_cast_error and passes through to the caller, so texts
// given to this function must be ones the reader accepts.
Read readText(const std::string& text)
{
    Read r;
    r.ok = sdb::dbc::parse(*r.db, text.data(), static_cast<uint32_t>(text.size()), &r.warnings);
    return r;
}

const std::string kFrame = "BO_ 100 Msg: 8 ECU\n";

// One text with the checks its result must pass. The name goes into the failure trace, and
// runCases also reads it: a name containing "no network" lifts the demand that a network exists.
struct LineCase {
    const char* name;
    std::string text;
    std::function<void(const Read&)> check;
};

// What the reader makes of each kind of line, malformed ones included.
const std::vector<LineCase>& lineCases()
{
    // Static, so the cases are built once and the returned reference stays valid. An ASSERT that
    // fails inside a check returns from that lambda alone, so the cases after it still run.
    static const std::vector<LineCase> cases = {
        {"no network without BU_ or BO_", "VERSION \"\"\nBA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 1000;\n",
         [](const Read& r) {
             EXPECT_EQ(r.db->network_count(), 0u);
             ASSERT_EQ(r.db->attribute_definition_count(), 1u);
             EXPECT_EQ(r.db->attribute_definition_at(0)->object_type, sdb::object_type::frame);
             EXPECT_EQ(r.db->attribute_definition_at(0)->range.maximum, 1000);
         }},
        {"extended frame", "BO_ 2147484672 Msg: 8 ECU\n",
         [](const Read& r) {
             // 2147484672 is 0x80000400: bit 31 marks the frame as extended and the low 29 bits
             // give 1024. The flag stays in id(), so the lookup needs it as well.
             sdb::frame* f = r.frame(0x80000400u);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->id() & 0x1FFFFFFFu, 1024u);
             EXPECT_EQ(f->dlc(), 8);
             EXPECT_EQ(f->name(), "Msg");
             sdb::node* n = r.net()->find_node("ECU");
             ASSERT_NE(n, nullptr);
             EXPECT_TRUE(n->has_frame(f));
         }},
        {"indented SG_ read", kFrame + "   SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) { EXPECT_NE(r.signal(100, "A"), nullptr); }},
        {"node list with blanks only", "BU_: A B\n",
         [](const Read& r) { EXPECT_EQ(r.net()->node_names(), (std::vector<std::string>{"A"})); }},
        {"node list with commas", "BU_: A, B\n",
         [](const Read& r) { EXPECT_EQ(r.net()->node_names(), (std::vector<std::string>{"A", "B"})); }},
        {"receivers and full signal",
         kFrame + " SG_ Speed : 8|16@1- (0.5,-10) [-100|1E3] \"km/h\" ECU1,ECU2\n",
         [](const Read& r) {
             // 8|16 is start bit and length, @1 means little endian and the minus sign signed. The
             // range limit 1E3 is read as 1000, and the receivers are split at the comma.
             const sdb::signal_info* s = r.signal(100, "Speed");
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->start_bit, 8);
             EXPECT_EQ(s->length, 16);
             EXPECT_FALSE(s->big_endian);
             EXPECT_TRUE(s->is_signed);
             EXPECT_EQ(s->factor, 0.5);
             EXPECT_EQ(s->offset, -10.0);
             EXPECT_EQ(s->minimum, -100.0);
             EXPECT_EQ(s->maximum, 1000.0);
             EXPECT_EQ(s->unit, "km/h");
             EXPECT_EQ(s->receivers, (std::vector<std::string>{"ECU1", "ECU2"}));
         }},
        {"byte order and sign",
         kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n SG_ B : 7|8@0- (1,0) [0|0] \"\" X\n" +
             " SG_ C : 7|8@+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) {
             // A 1 after the @ gives little endian and a 0 big endian. C leaves the digit out: it
             // is read as big endian, and its + is still found as the sign.
             EXPECT_FALSE(r.signal(100, "A")->big_endian);
             EXPECT_FALSE(r.signal(100, "A")->is_signed);
             EXPECT_TRUE(r.signal(100, "B")->big_endian);
             EXPECT_TRUE(r.signal(100, "B")->is_signed);
             EXPECT_TRUE(r.signal(100, "C")->big_endian);
             EXPECT_FALSE(r.signal(100, "C")->is_signed);
         }},
        {"multiplexer and multiplexed",
         kFrame + " SG_ Sw M : 0|8@1+ (1,0) [0|0] \"\" X\n SG_ V m12 : 8|8@1+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) {
             // A bare M marks the switch and m12 a signal present for switch value 12. The mark
             // stands between name and colon, so start bit 8 of V shows that the rest of the line
             // is still read in step.
             EXPECT_TRUE(r.signal(100, "Sw")->multiplexer);
             EXPECT_TRUE(r.signal(100, "V")->multiplexed);
             EXPECT_EQ(r.signal(100, "V")->multiplex_value, 12u);
             EXPECT_EQ(r.signal(100, "V")->start_bit, 8);
         }},
        {"value table stops at a missing quote", kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nVAL_ 100 A 1 \"on\" 2 x ;\n",
         [](const Read& r) {
             EXPECT_EQ(r.signal(100, "A")->value_descriptions, (std::vector<sdb::value_description>{{1, "on"}}));
         }},
        {"value table of a big unsigned value keeps its bits",
         kFrame + " SG_ A : 0|32@1+ (1,0) [0|0] \"\" X\nVAL_ 100 A 4294967295 \"none\" ;\n",
         [](const Read& r) {
             // 4294967295 has its 32 bits set and comes out as -1, the signed 32-bit reading of
             // the same bit pattern.
             EXPECT_EQ(r.signal(100, "A")->value_descriptions, (std::vector<sdb::value_description>{{-1, "none"}}));
         }},
        {"attribute value with a blank before ';' is ignored",
         kFrame + "BA_DEF_ BO_ \"Cycle\" INT 0 100;\nBA_ \"Cycle\" BO_ 100 5 ;\n",
         [](const Read& r) { EXPECT_TRUE(r.frame(100)->attributes().empty()); }},
        {"network attribute after frame attributes",
         kFrame + "BA_DEF_ BO_ \"Cycle\" INT 0 100;\nBA_DEF_ \"Bus\" STRING ;\nBA_ \"Cycle\" BO_ 100 5;\n" +
             "BA_ \"Bus\" \"CAN\";\n",
         [](const Read& r) {
             ASSERT_NE(r.frame(100)->attributes().find("Cycle"), nullptr);
             EXPECT_EQ(r.frame(100)->attributes().find("Cycle")->number, 5);
             ASSERT_NE(r.db->attributes().find("Bus"), nullptr);
             EXPECT_EQ(r.db->attributes().find("Bus")->text, "CAN");
         }},
        {"enumeration defaults: quoted ignored, bare turns it into a string",
         kFrame + "BA_DEF_ \"A\" ENUM \"x\",\"y\";\nBA_DEF_ \"B\" ENUM \"x\",\"y\";\nBA_DEF_DEF_ \"A\" \"y\";\n"
         "BA_DEF_DEF_ \"B\" y;\n",
         [](const Read& r) {
             // A keeps the enumeration type of its default, because the quoted text is passed
             // over. B's bare y is taken, at the price of the type: the default becomes a string.
             const sdb::attribute_definition* a = r.db->find_attribute_definition("A");
             const sdb::attribute_definition* b = r.db->find_attribute_definition("B");
             EXPECT_EQ(a->default_value.type, sdb::value_type::enumeration);
             EXPECT_EQ(a->labels, (std::vector<std::string>{"x", "y"}));
             EXPECT_EQ(b->default_value.type, sdb::value_type::string);
             EXPECT_EQ(b->default_value.text, "y");
         }},
        {"enumeration values by index",
         kFrame + "BA_DEF_ BO_ \"Fmt\" ENUM \"Std\",\"FD\";\nBA_ \"Fmt\" BO_ 100 1;\n",
         [](const Read& r) {
             const sdb::value* v = r.frame(100)->attributes().find("Fmt");
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(v->type, sdb::value_type::enumeration);
             EXPECT_EQ(v->text, "FD");
             EXPECT_EQ(v->number, 1);
         }},
        {"float definition and value",
         kFrame + "BA_DEF_ BO_ \"F\" FLOAT -1.5 2.5;\nBA_ \"F\" BO_ 100 0.25;\n",
         [](const Read& r) {
             // The range fields are shared with integer definitions; for a FLOAT they carry the
             // bits of a double, so they have to be cast back before -1.5 can be compared.
             const sdb::attribute_definition* d = r.db->find_attribute_definition("F");
             EXPECT_EQ(std::bit_cast<double>(d->range.minimum), -1.5);
             EXPECT_EQ(r.frame(100)->attributes().find("F")->floating_value(), 0.25);
         }},
        {"two definitions of a name: the first is found",
         kFrame + "BA_DEF_ \"A\" INT 0 1;\nBA_DEF_ \"A\" INT 0 2;\n",
         [](const Read& r) {
             EXPECT_EQ(r.db->attribute_definition_count(), 2u);
             EXPECT_EQ(r.db->find_attribute_definition("A")->range.maximum, 1);
         }},
        {"HEX definitions are declined", kFrame + "BA_DEF_ \"H\" HEX 0 1;\n",
         [](const Read& r) { EXPECT_EQ(r.db->attribute_definition_count(), 0u); }},
        {"comment over three lines with a ';' in quotes",
         kFrame + "CM_ BO_ 100 \"one;\ntwo\nthree\";\n",
         [](const Read& r) { EXPECT_EQ(r.frame(100)->comment(), "one;\ntwo\nthree"); }},
        {"backslashes kept as written, an escaped quote read as a quote",
         kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ BO_ 100 \"a\\nb\";\nCM_ SG_ 100 A \"q\\\"x\\ty\\\\z\\k\";\n",
         [](const Read& r) {
             // With the C++ escapes removed, the frame comment holds a backslash and an n, not a
             // line break, and keeps both. In the signal comment only the backslash before the
             // quote goes; those before t and k and the doubled one stay.
             EXPECT_EQ(r.frame(100)->comment(), "a\\nb");
             EXPECT_EQ(r.signal(100, "A")->comment, "q\"x\\ty\\\\z\\k");
         }},
        {"database comment", kFrame + "CM_ \"whole file\";\n",
         [](const Read& r) { EXPECT_EQ(r.db->comment(), "whole file"); }},
        {"DBName without a definition names the network only", kFrame + "BA_ \"DBName\" \"Chassis\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.net()->name(), "Chassis");
             EXPECT_TRUE(r.db->attributes().empty());
         }},
        {"frame without transmitter goes to a node with an empty name", "BO_ 100 Msg: 8\n",
         [](const Read& r) {
             sdb::node* n = r.net()->find_node("");
             ASSERT_NE(n, nullptr);
             EXPECT_TRUE(n->has_frame(r.frame(100)));
         }},
        {"node comments and comments of unknown frames are dropped",
         kFrame + "CM_ BU_ ECU \"node\";\nCM_ BO_ 999 \"nowhere\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->comment(), "");
             EXPECT_EQ(r.db->comment(), "");
         }},
        {"signal value types and carriage returns",
         "BO_ 100 Msg: 8 ECU\r\n SG_ F : 0|32@1- (1,0) [0|0] \"\" X\r\nSIG_VALTYPE_ 100 F : 1;\r\n",
         [](const Read& r) {
             EXPECT_EQ(r.signal(100, "F")->value_type, 1);
             EXPECT_EQ(r.frame(100)->transmitter(), "ECU");
         }},
        {"deferred lines may come before their frame",
         "VAL_ 100 A 0 \"off\";\nCM_ BO_ 100 \"early\";\n" + kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) {
             // Comments and value tables refer to objects by identifier and name, so they have to
             // be held back until the frames and signals are known; applied at once, both would
             // find nothing here.
             EXPECT_EQ(r.frame(100)->comment(), "early");
             EXPECT_EQ(r.signal(100, "A")->value_descriptions.size(), 1u);
         }},
        {"DLC of CAN FD", "BO_ 100 Msg: 64 ECU\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->dlc(), 64);
             EXPECT_TRUE(r.frame(100)->is_fd());
         }},
    };
    return cases;
}

// The trace adds the case's name to a failure. The network is checked here because checks such as
// those through r.net() follow the pointer without a test of their own. As an ASSERT in this
// function it ends the loop, so a text that unexpectedly builds no network hides the cases after
// it.
void runCases(const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readText(c.text);
        EXPECT_TRUE(r.ok);
        if (std::string(c.name).find("no network") == std::string::npos) {
            ASSERT_NE(r.net(), nullptr);
        }
        c.check(r);
    }
}

TEST(DbcReaderTest, ReadsEachKindOfLine) { runCases(lineCases()); }

// The faults of a lenient reader that would lose or misread data, mended.
const std::vector<LineCase>& mendedCases()
{
    // A warning carries the line on which the statement at issue begins, counted from 1, while the
    // text of one about a missing end names the line before which the statement stops. Adding a
    // line to a case can shift both.
    static const std::vector<LineCase> cases = {
        {"a comment without ';' ends before the next keyword line",
         kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ \"Front target\"\nBO_ 200 Next: 8 ECU\n" +
             " SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ BO_ 200 \"kept\";\nVAL_ 100 A 0 \"off\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.db->comment(), "Front target");
             ASSERT_NE(r.frame(200), nullptr);
             EXPECT_NE(r.signal(200, "B"), nullptr);
             EXPECT_EQ(r.frame(200)->comment(), "kept");
             EXPECT_EQ(r.signal(100, "A")->value_descriptions.size(), 1u);
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].line, 3u);
         }},
        {"a comment without ';' at the end of the text still lets the rest apply",
         kFrame + "VAL_ 100 A 0 \"off\";\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ BO_ 100 \"last\"\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->comment(), "last");
             EXPECT_EQ(r.signal(100, "A")->value_descriptions.size(), 1u);
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].line, 4u);
         }},
        {"an unclosed quote in a comment does not swallow the frames after it",
         kFrame + "CM_ BO_ 100 \"open\nBO_ 200 Next: 8 ECU\n SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->comment(), "open");
             EXPECT_NE(r.signal(200, "B"), nullptr);
             EXPECT_EQ(r.warnings.size(), 1u);
         }},
        {"a negative value keeps the value table going",
         kFrame + " SG_ A : 0|8@1- (1,0) [0|0] \"\" X\nVAL_ 100 A 1 \"on\" -1 \"x\" +2 \"y\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.signal(100, "A")->value_descriptions,
                       (std::vector<sdb::value_description>{{1, "on"}, {-1, "x"}, {2, "y"}}));
         }},
        {"a blank before ':' keeps the DLC and the sender", "BO_ 100 Msg : 6 ECU\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->dlc(), 6);
             EXPECT_EQ(r.frame(100)->transmitter(), "ECU");
         }},
        {"extended multiplexing m3M reads the whole line",
         kFrame + " SG_ Sub m3M : 8|4@1+ (2,1) [0|15] \"u\" ECU1\n",
         [](const Read& r) {
             // m3M is a signal selected by switch value 3 that is itself a switch for others. The
             // fields behind the colon are checked too, since misreading the mark would put them
             // out of place.
             const sdb::signal_info* s = r.signal(100, "Sub");
             ASSERT_NE(s, nullptr);
             EXPECT_TRUE(s->multiplexed);
             EXPECT_TRUE(s->multiplexer);
             EXPECT_EQ(s->multiplex_value, 3u);
             EXPECT_EQ(s->start_bit, 8);
             EXPECT_EQ(s->length, 4);
             EXPECT_EQ(s->factor, 2.0);
             EXPECT_EQ(s->offset, 1.0);
             EXPECT_EQ(s->unit, "u");
             EXPECT_EQ(s->receivers, (std::vector<std::string>{"ECU1"}));
         }},
        {"an indented frame line is read, so its signals are not filed under the frame before",
         kFrame + " BO_ 200 Other: 8 ECU\n SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) {
             // Frame 100 must stay without signals: a signal line belongs to the last frame line
             // read, so missing the indented BO_ would put B under 100.
             EXPECT_EQ(r.frame(100)->signal_count(), 0u);
             EXPECT_NE(r.signal(200, "B"), nullptr);
         }},
        {"a signal before any frame is skipped with a warning",
         " SG_ Lost : 0|8@1+ (1,0) [0|0] \"\" X\n" + kFrame,
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->signal_count(), 0u);
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].line, 1u);
         }},
        {"integers past 64 bits saturate",
         kFrame + "BA_DEF_ BO_ \"Big\" INT -99999999999999999999999 99999999999999999999999;\n"
                  "BA_ \"Big\" BO_ 100 123456789012345678901234567890;\n",
         [](const Read& r) {
             const sdb::attribute_definition* d = r.db->find_attribute_definition("Big");
             EXPECT_EQ(d->range.minimum, INT64_MIN);
             EXPECT_EQ(d->range.maximum, INT64_MAX);
             EXPECT_EQ(r.frame(100)->attributes().find("Big")->number, INT64_MAX);
         }},
        {"a comment whose quote is never closed ends at the next section line",
         kFrame + "CM_ BO_ 100 \"open\nBO_ 200 Next: 8 ECU\n SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\n" +
             "CM_ BO_ 200 \"one; two\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->comment(), "open");
             ASSERT_NE(r.frame(200), nullptr);
             EXPECT_NE(r.signal(200, "B"), nullptr);
             EXPECT_EQ(r.frame(200)->comment(), "one; two");
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].line, 2u);
             EXPECT_EQ(r.warnings[0].text, "the comment has no closing quote; it ends before line 3");
         }},
        {"a comment whose quote is never closed ends before an indented signal line too",
         kFrame + "CM_ BO_ 100 \"open\nmore text\n SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ SG_ 100 B \"b; c\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.frame(100)->comment(), "open\nmore text");
             ASSERT_NE(r.signal(100, "B"), nullptr);
             EXPECT_EQ(r.signal(100, "B")->comment, "b; c");
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].text, "the comment has no closing quote; it ends before line 4");
         }},
        {"the largest extended identifier is read", "BO_ 2684354559 Top: 8 ECU\n",
         [](const Read& r) {
             // 2684354559 is 0x9FFFFFFF: the extended flag plus 29 set bits, the highest
             // identifier CAN allows, so no warning is due.
             ASSERT_NE(r.frame(0x9FFFFFFFu), nullptr);
             EXPECT_EQ(r.frame(0x9FFFFFFFu)->identifier(), 0x1FFFFFFFu);
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"the writers' spelling of the largest double is the largest double",
         kFrame + " SG_ D : 0|64@1- (1,0) [-1.79769313486232E+308|1.79769313486232E+308] \"\" X\n",
         [](const Read& r) {
             // Rounded to 15 digits, the largest double 1.7976931348623157e308 is written as
             // 1.79769313486232E+308, which is slightly larger and would overflow to infinity. It
             // is taken as DBL_MAX without a warning, unlike the limits -1e400 and 2e308 in a
             // later case.
             EXPECT_EQ(r.signal(100, "D")->minimum, -DBL_MAX);
             EXPECT_EQ(r.signal(100, "D")->maximum, DBL_MAX);
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"a value table continued on the next lines is read to its ';'",
         kFrame + " SG_ Gear : 0|4@1+ (1,0) [0|15] \"\" X\nVAL_ 100 Gear 0 \"Park\" 1 \"Reverse\"\n 2 \"Neutral\"\n" +
             "  3 \"Drive\" ;\n",
         [](const Read& r) {
             EXPECT_EQ(r.signal(100, "Gear")->value_descriptions,
                       (std::vector<sdb::value_description>{{0, "Park"}, {1, "Reverse"}, {2, "Neutral"}, {3, "Drive"}}));
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"a value table without its ';' ends before the next section line, told of",
         kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n SG_ B : 8|8@1+ (1,0) [0|0] \"\" X\n" +
             "VAL_ 100 A 0 \"off\" 1 \"on\"\n\nVAL_ 100 B 2 \"two\";\n",
         [](const Read& r) {
             EXPECT_EQ(r.signal(100, "A")->value_descriptions.size(), 2u);
             EXPECT_EQ(r.signal(100, "B")->value_descriptions.size(), 1u);
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].line, 4u);
             EXPECT_EQ(r.warnings[0].text, "the value table has no ';'; it ends before line 6");
         }},
        {"an enumeration's labels continued on the next line are all kept",
         kFrame + "BA_DEF_ BO_ \"Fmt\" ENUM \"Std\",\"Ext\",\n \"FD\";\nBA_ \"Fmt\" BO_ 100 2;\n",
         [](const Read& r) {
             EXPECT_EQ(r.db->find_attribute_definition("Fmt")->labels, (std::vector<std::string>{"Std", "Ext", "FD"}));
             EXPECT_EQ(r.frame(100)->attributes().find("Fmt")->text, "FD");
         }},
        {"an attribute value and a default continued on the next line are read",
         kFrame + "BA_DEF_ BO_ \"Cycle\" INT 0 100;\nBA_DEF_DEF_ \"Cycle\"\n 10;\nBA_ \"Cycle\" BO_ 100\n 5;\n",
         [](const Read& r) {
             EXPECT_EQ(r.db->find_attribute_definition("Cycle")->default_value.number, 10);
             ASSERT_NE(r.frame(100)->attributes().find("Cycle"), nullptr);
             EXPECT_EQ(r.frame(100)->attributes().find("Cycle")->number, 5);
         }},
        {"a list the reader skips takes its continued lines with it",
         "VAL_TABLE_ Gears 0 \"Park\"\n 1 \"Reverse\" ;\n" + kFrame +
             "SG_MUL_VAL_ 100 Sub Sw 1-1,\n 3-3;\nCM_ BO_ 100 \"after\";\n",
         [](const Read& r) {
             // VAL_TABLE_ and SG_MUL_VAL_ are passed over as whole statements. Their second lines
             // start with a number and must not be looked at as lines of their own.
             EXPECT_EQ(r.frame(100)->comment(), "after");
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"an identifier past 29 bits is kept as what it is taken as, told of",
         "BO_ 1073741824 Odd: 8 ECU\nBO_ 3221225573 Flagged: 8 ECU\n",
         [](const Read& r) {
             // 1073741824 is 0x40000000, bit 30 alone: the low 29 bits are 0, so it is taken as
             // standard identifier 0. 3221225573 is 0xC0000065, the flag plus bit 30 plus 0x65.
             // The lookup goes by the number as written in both cases.
             ASSERT_NE(r.frame(0x40000000u), nullptr);
             EXPECT_FALSE(r.frame(0x40000000u)->is_extended());
             EXPECT_EQ(r.frame(0xC0000065u)->identifier(), 0x65u);
             ASSERT_EQ(r.warnings.size(), 2u);
             EXPECT_EQ(r.warnings[0].line, 1u);
             EXPECT_EQ(r.warnings[0].text, "message Odd: identifier 1073741824 does not fit in 29 bits; it is taken "
                                           "as the standard identifier 0x000");
             EXPECT_EQ(r.warnings[1].text, "message Flagged: identifier 3221225573 does not fit in 29 bits after its "
                                           "extended flag (bit 31); it is taken as the extended identifier 0x00000065");
         }},
        {"a second message of an identifier, written with or without bit 31, is skipped with its signals",
         std::string("BO_ 2566844672 First: 8 ECU\n SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nBO_ 419361024 Second: 8 ECU\n") +
             " SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\nBO_ 2566844672 Third: 8 ECU\nCM_ BO_ 2566844672 \"first's\";\n",
         [](const Read& r) {
             // 2566844672 is 419361024 with bit 31 added, 0x98FEF100 against 0x18FEF100. The
             // latter is past 11 bits and thus extended as well, so both name the same frame.
             // Signal B must go with its skipped message and not be added to First, and the
             // comment belongs to First.
             ASSERT_EQ(r.net()->frame_count(), 1u);
             EXPECT_EQ(r.net()->frame_at(0)->name(), "First");
             EXPECT_EQ(r.net()->frame_at(0)->signal_count(), 1u);
             EXPECT_EQ(r.net()->frame_at(0)->comment(), "first's");
             ASSERT_EQ(r.warnings.size(), 2u);
             EXPECT_EQ(r.warnings[0].line, 3u);
             EXPECT_EQ(r.warnings[0].text, "message Second: identifier 419361024 is defined again (first on line 1); "
                                           "this definition and its signals are skipped");
             EXPECT_EQ(r.warnings[1].line, 5u);
         }},
        {"a range limit past the largest double is taken as it, told of",
         kFrame + " SG_ A : 0|8@1+ (1,0) [-1e400|2e308] \"\" X\n",
         [](const Read& r) {
             // Both limits overflow a double and are replaced by its ends, with one warning each.
             // A factor or offset that overflows is refused instead, as a later test shows.
             EXPECT_EQ(r.signal(100, "A")->minimum, -DBL_MAX);
             EXPECT_EQ(r.signal(100, "A")->maximum, DBL_MAX);
             ASSERT_EQ(r.warnings.size(), 2u);
             EXPECT_EQ(r.warnings[0].line, 2u);
             EXPECT_EQ(r.warnings[0].text,
                       "signal A: minimum -1e400 is out of the range of a number; -1.7976931348623157e+308 is taken");
         }},
    };
    return cases;
}

TEST(DbcReaderTest, MendsWhatWouldLoseData) { runCases(mendedCases()); }

// Names in the order the network lists its frames; a text that built no network gives an empty
// list.
std::vector<std::string> frameNames(const Read& r)
{
    std::vector<std::string> names;
    for (size_t i = 0; r.net() && i < r.net()->frame_count(); ++i)
        names.push_back(r.net()->frame_at(i)->name());
    return names;
}

// Lines as DBC editors and the other common readers write and read them.
const std::vector<LineCase>& writersCases()
{
    static const std::vector<LineCase> cases = {
        {"the container of signals of no message is no message, and yields extended identifier 0 to the real one",
         std::string("BO_ 3221225472 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n") +
             " SG_ UnusedSignal : 0|8@1+ (1,0) [0|255] \"\" Vector__XXX\n" + "BO_ 2147483648 TSC1: 8 Equipment\n" +
             " SG_ EngineOverrideControlMode : 0|2@1+ (1,0) [0|3] \"\" Engine\n" +
             "CM_ BO_ 3221225472 \"This is a message for not used signals\";\n" +
             "CM_ SG_ 3221225472 UnusedSignal \"spare\";\nVAL_ 3221225472 UnusedSignal 0 \"off\" ;\n" +
             "SIG_VALTYPE_ 3221225472 UnusedSignal : 1;\n",
         [](const Read& r) {
             // 3221225472 is 0xC0000000, whose low 29 bits are 0. Kept as a frame it would hold
             // extended identifier 0, and TSC1, written as 0x80000000, would be skipped as a
             // second definition. The comment, value table and value type addressed to the
             // container are dropped with it, without a warning, and its sender makes no node.
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"TSC1"}));
             ASSERT_NE(r.frame(0x80000000u), nullptr);
             EXPECT_EQ(r.frame(0x80000000u)->signal_count(), 1u);
             EXPECT_NE(r.signal(0x80000000u, "EngineOverrideControlMode"), nullptr);
             EXPECT_EQ(r.frame(0x80000000u)->comment(), "");
             EXPECT_EQ(r.net()->find_node("Vector__XXX"), nullptr);
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"the container written without bit 31 is no message either",
         std::string("BO_ 1073741824 VECTOR__INDEPENDENT_SIG_MSG: 0 Vector__XXX\n") +
             " SG_ Spare : 0|8@1+ (1,0) [0|255] \"\" Vector__XXX\n" + "BO_ 0 Zero: 8 ECU\n" +
             " SG_ Z : 0|8@1+ (1,0) [0|0] \"\" X\n",
         [](const Read& r) {
             // 1073741824 without bit 31 would be taken as standard identifier 0, the one Zero
             // uses; the container has to be recognised before it claims that identifier.
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Zero"}));
             ASSERT_NE(r.frame(0), nullptr);
             EXPECT_EQ(r.frame(0)->signal_count(), 1u);
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"inside quotes no line is a keyword",
         kFrame + " SG_ Gear : 0|4@1+ (1,0) [0|15] \"\" X\n" + "CM_ BO_ 100 \"Release notes:\n" +
             "BO_ 300 was the old identifier of this frame\nSG_ Gear moved from byte 1\nVAL_ table extended\";\n" +
             "CM_ SG_ 100 Gear \"gear\";\n",
         [](const Read& r) {
             // Three lines inside this comment begin with BO_, SG_ and VAL_. The quote is closed
             // further on, so they are text: no frame 300 appears and Msg keeps its single signal.
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Msg"}));
             EXPECT_EQ(r.frame(100)->comment(), "Release notes:\nBO_ 300 was the old identifier of this frame\n"
                                                "SG_ Gear moved from byte 1\nVAL_ table extended");
             EXPECT_EQ(r.frame(100)->signal_count(), 1u);
             ASSERT_NE(r.signal(100, "Gear"), nullptr);
             EXPECT_EQ(r.signal(100, "Gear")->comment, "gear");
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"an attribute value continued on a line that starts with a keyword runs to its ';'",
         kFrame + "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 10000;\nBA_ \"GenMsgCycleTime\"\n BO_ 100 250;\n",
         [](const Read& r) {
             // After the attribute's name the value is still missing, so the BO_ on the next line
             // continues the statement; read as a frame line it would name message 100 again.
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Msg"}));
             ASSERT_NE(r.frame(100)->attributes().find("GenMsgCycleTime"), nullptr);
             EXPECT_EQ(r.frame(100)->attributes().find("GenMsgCycleTime")->number, 250);
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"a definition and a comment continued on a line that starts with a keyword run to their ';'",
         kFrame + "BA_DEF_\nBO_ \"Cycle\" INT 0 100;\nCM_\nBO_ 100 \"engine\";\n",
         [](const Read& r) {
             ASSERT_NE(r.db->find_attribute_definition("Cycle"), nullptr);
             EXPECT_EQ(r.db->find_attribute_definition("Cycle")->object_type, sdb::object_type::frame);
             EXPECT_EQ(r.frame(100)->comment(), "engine");
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Msg"}));
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"a statement that lacks its ';' but no part ends before a line that starts with a keyword",
         kFrame + "BA_DEF_ BO_ \"Cycle\" INT 0 100\nBA_DEF_DEF_ \"Cycle\" 10;\nBA_ \"Cycle\" BO_ 100 5\n" +
             "BO_ 200 Next: 8 ECU\n",
         [](const Read& r) {
             ASSERT_NE(r.db->find_attribute_definition("Cycle"), nullptr);
             EXPECT_EQ(r.db->find_attribute_definition("Cycle")->default_value.number, 10);
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Msg", "Next"}));
             ASSERT_EQ(r.warnings.size(), 2u);
             EXPECT_EQ(r.warnings[0].line, 2u);
             EXPECT_EQ(r.warnings[0].text, "the attribute definition has no ';'; it ends before line 3");
             EXPECT_EQ(r.warnings[1].text, "the attribute value has no ';'; it ends before line 5");
         }},
        {"a keyword line taken into a statement that lacks a part is read again when no ';' follows",
         kFrame + "BA_ \"Cycle\"\nBO_ 200 Next: 8 ECU\n SG_ B : 0|8@1+ (1,0) [0|0] \"\" X\nBO_ 300 Last: 8 ECU\n",
         [](const Read& r) {
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Msg", "Next", "Last"}));
             EXPECT_NE(r.signal(200, "B"), nullptr);
             ASSERT_EQ(r.warnings.size(), 1u);
             EXPECT_EQ(r.warnings[0].line, 2u);
             EXPECT_EQ(r.warnings[0].text, "the attribute value has no ';'; it ends before line 3");
         }},
        {"a backslash that ends a text is the text's",
         kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ BO_ 100 \"exported from C:\\dbc\\\";\n" +
             "CM_ SG_ 100 A \"path \\\\server\\share\\\" ; \nBO_ 200 Next: 8 ECU\n",
         [](const Read& r) {
             // In both comments a backslash stands right before the closing quote. With nothing
             // but the ';' and blanks behind it, that quote ends the text and the backslash is
             // kept; taken as an escaped quote, it would leave the comment open.
             EXPECT_EQ(r.frame(100)->comment(), "exported from C:\\dbc\\");
             EXPECT_EQ(r.signal(100, "A")->comment, "path \\\\server\\share\\");
             EXPECT_EQ(frameNames(r), (std::vector<std::string>{"Msg", "Next"}));
             EXPECT_TRUE(r.warnings.empty());
         }},
        {"quotes written after a backslash are quotes of the text",
         kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\nCM_ BO_ 100 \"say \\\"hi\\\"\";\n" +
             "CM_ SG_ 100 A \"a \\\"b\\\"; c\";\nVAL_ 100 A 0 \"\\\"off\\\"\" 1 \"on\" ;\n",
         [](const Read& r) {
             // The counterpart of the case before: in the signal's comment an escaped quote is
             // followed by ';' too, but more text and the real closing quote come after it, so the
             // comment goes on to the c. Value descriptions may hold escaped quotes as well.
             EXPECT_EQ(r.frame(100)->comment(), "say \"hi\"");
             EXPECT_EQ(r.signal(100, "A")->comment, "a \"b\"; c");
             EXPECT_EQ(r.signal(100, "A")->value_descriptions,
                       (std::vector<sdb::value_description>{{0, "\"off\""}, {1, "on"}}));
         }},
        {"text that is not UTF-8 is Windows-1252",
         std::string("BO_ 1280 Motor: 8 ECU\n SG_ \xD6ltemp : 0|8@1+ (1,-40) [-40|215] \"\xB0""C\" X\n") +
             "CM_ BO_ 1280 \"K\xFChlung \x96 Werte in \xB0""C\";\nCM_ SG_ 1280 \xD6ltemp \"\xD6l\";\n" +
             "VAL_ 1280 \xD6ltemp 0 \"St\xF6rung\" 1 \"\x80\" ;\nBO_ 1281 Zwei: 8 ECU\n" +
             " SG_ Wasser : 0|8@1+ (1,-40) [-40|215] \"\xC2\xB0""C\" X\n",
         [](const Read& r) {
             // The single bytes are Windows-1252 and arrive as UTF-8: D6 becomes C3 96, 96 the
             // three bytes of a dash, 80 those of the euro sign. Names are converted as well, so
             // this lookup has to use the converted form, and the VAL_ and CM_ lines still have to
             // find their signal.
             const sdb::signal_info* oil = r.signal(1280, "\xC3\x96ltemp");
             ASSERT_NE(oil, nullptr);
             EXPECT_EQ(oil->unit, "\xC2\xB0""C");
             EXPECT_EQ(oil->comment, "\xC3\x96l");
             EXPECT_EQ(r.frame(1280)->comment(), "K\xC3\xBChlung \xE2\x80\x93 Werte in \xC2\xB0""C");
             EXPECT_EQ(oil->value_descriptions, (std::vector<sdb::value_description>{
                                                    {0, "St\xC3\xB6rung"}, {1, "\xE2\x82\xAC"}}));
             // A line in UTF-8 stays as it is.
             ASSERT_NE(r.signal(1281, "Wasser"), nullptr);
             EXPECT_EQ(r.signal(1281, "Wasser")->unit, "\xC2\xB0""C");
         }},
        {"a byte-order mark before the first line is skipped",
         "\xEF\xBB\xBF" + kFrame + " SG_ A : 0|8@1+ (1,0) [0|0] \"\xC2\xB0""C\" X\n",
         [](const Read& r) {
             // The three bytes EF BB BF stand directly before BO_; unless they are dropped, the
             // first line does not start with its keyword and frame 100 is lost. The unit is
             // already UTF-8 and is not converted again.
             ASSERT_NE(r.signal(100, "A"), nullptr);
             EXPECT_EQ(r.signal(100, "A")->unit, "\xC2\xB0""C");
             EXPECT_TRUE(r.warnings.empty());
         }},
    };
    return cases;
}

TEST(DbcReaderTest, LinesReadAsTheirWritersMeantThem) { runCases(writersCases()); }

// Texts the reader refuses, each with the refusal's text and line.
struct RefusalCase {
    std::string text;
    std::string message;
    uint32_t line;
};

// The parse has to throw; returning normally is recorded as a failure. Just sdb::narrow_cast_error
// is caught, so an exception of another type ends the test. A fresh database per case keeps what
// one refused text built from reaching the next.
void expectRefusals(const std::vector<RefusalCase>& cases)
{
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.message);
        sdb::database db;
        try {
            sdb::dbc::parse(db, c.text.data(), static_cast<uint32_t>(c.text.size()));
            ADD_FAILURE() << "no error";
        } catch (const sdb::narrow_cast_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.line(), c.line);
        }
    }
}

TEST(DbcReaderTest, NumbersPast16BitsNameTheLineAndValue)
{
    expectRefusals({
        {kFrame + " SG_ A : 70000|8@1+ (1,0) [0|0] \"\" X\n", "line 2: start bit 70000 does not fit in 16 bits", 2},
        {kFrame + "\n SG_ A : 0|65536@1+ (1,0) [0|0] \"\" X\n", "line 3: signal length 65536 does not fit in 16 bits",
         3},
        {"BO_ 100 Msg: 99999999999999999999999 ECU\n", "line 1: DLC 99999999999999999999999 does not fit in 16 bits", 1},
    });
    // 65535 still fits; what the earlier lines built stays after a failure.
    const Read r = readText(kFrame + " SG_ A : 65535|65535@1+ (1,0) [0|0] \"\" X\n");
    EXPECT_EQ(r.signal(100, "A")->start_bit, 65535);
    sdb::database db;
    const std::string text = kFrame + " SG_ A : 70000|8@1+ (1,0) [0|0] \"\" X\n";
    EXPECT_THROW(sdb::dbc::parse(db, text.data(), static_cast<uint32_t>(text.size())), sdb::narrow_cast_error);
    ASSERT_EQ(db.network_count(), 1u);
    EXPECT_NE(db.network_at(0)->find_frame(100), nullptr);
}

std::string fixture(const std::string& name)
{
    // Binary, so line ends and bytes past ASCII reach the reader unchanged. A missing file records
    // a failure but still returns an empty string, since ASSERT cannot be used in a function that
    // returns a value.
    std::ifstream in(std::filesystem::path(VANTIC_TEST_DATA_DIR) / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A number past the field it is written in would read as another number:
// refused with its line, as a start bit past 16 bits is.
TEST(DbcReaderTest, NumbersPastTheirFieldAreRefusedWithTheirLine)
{
    const std::string signal = " SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n";
    // 4294967396 is 2^32 + 100. Cut to 32 bits it would be 100, the frame that is there, and a
    // value table or comment would silently go to it. Likewise multiplex value 4294967296 would
    // become 0. The VAL_, SIG_VALTYPE_, CM_ and BA_ rows show that a reference to a frame is
    // checked as strictly as its definition.
    expectRefusals({
        {fixture("reader/identifier-past-32-bits.dbc"), "line 8: frame identifier 4294967396 does not fit in 32 bits", 8},
        {fixture("reader/factor-past-a-double.dbc"), "line 6: factor 1e309 is out of the range of a number", 6},
        {kFrame + " SG_ A : 0|8@1+ (1,-1e400) [0|0] \"\" X\n", "line 2: offset -1e400 is out of the range of a number", 2},
        {kFrame + " SG_ A m4294967296 : 0|8@1+ (1,0) [0|0] \"\" X\n",
         "line 2: multiplex value 4294967296 does not fit in 32 bits", 2},
        {kFrame + signal + "VAL_ 4294967396 A 0 \"off\";\n", "line 3: frame identifier 4294967396 does not fit in 32 bits",
         3},
        {kFrame + signal + "SIG_VALTYPE_ 4294967396 A : 1;\n",
         "line 3: frame identifier 4294967396 does not fit in 32 bits", 3},
        {kFrame + "CM_ BO_ 4294967396 \"wraps onto 100\";\n",
         "line 2: frame identifier 4294967396 does not fit in 32 bits", 2},
        {kFrame + signal + "CM_ SG_ 99999999999999999999999 A \"x\";\n",
         "line 3: frame identifier 99999999999999999999999 does not fit in 32 bits", 3},
        {kFrame + "BA_DEF_ BO_ \"Cycle\" INT 0 100;\nBA_ \"Cycle\" BO_ 4294967396 5;\n",
         "line 3: frame identifier 4294967396 does not fit in 32 bits", 3},
    });
}

// A comment left open in the middle of a file once took every line up to
// the next ';' outside quotes with it, frames and signals included.
TEST(DbcReaderTest, ACommentLeftOpenSwallowsNothing)
{
    const Read r = readText(fixture("reader/comment-never-closed.dbc"));
    ASSERT_TRUE(r.ok);
    ASSERT_NE(r.net(), nullptr);
    std::vector<std::string> frames;
    for (size_t i = 0; i < r.net()->frame_count(); ++i)
        frames.push_back(r.net()->frame_at(i)->name());
    // The whole list is compared before single frames are looked at, as the lines below follow the
    // frame pointers without a test; a lost frame stops the test here.
    ASSERT_EQ(frames, (std::vector<std::string>{"Engine", "Brakes", "Wheels", "Gear"}));
    EXPECT_NE(r.signal(300, "FrontRight"), nullptr);
    EXPECT_EQ(r.frame(100)->comment(), "never closed");
    EXPECT_EQ(r.frame(400)->comment(), "gear selector; P R N D");
    EXPECT_EQ(r.frame(200)->comment(), "brake pressures");
    EXPECT_EQ(r.signal(300, "FrontLeft")->comment, "left front wheel speed");
    EXPECT_EQ(r.signal(400, "Selected")->value_descriptions.size(), 4u);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].line, 11u);
    EXPECT_EQ(r.warnings[0].text, "the comment has no closing quote; it ends before line 13");
}

// Names past 32 characters come as stand-ins on the lines and whole in the
// long-name attributes (files of another DBC library's test set).
TEST(DbcReaderTest, LongNameAttributesNameTheirObjects)
{
    struct Named {
        uint32_t frame;
        std::string message;
        std::vector<std::string> signals;
    };
    struct Case {
        const char* file;
        std::vector<Named> frames;
        std::vector<std::string> nodes;
    };
    const std::vector<Case> cases = {
        {"cantools/long_names.dbc",
         {{1, "M1234567890123456789012345678901",
           {"SS12345678901234567890123456789012332", "SS1234567890123456789012345678901233",
            "SS12345678901234567890123456789012", "S123456789012345678901234567890123",
            "S1234567890123456789012345678901"}},
          {2, "M12345678901234567890123456789012",
           {"SS12345678901234567890123456789012dw", "SS12345678901234567890123456789012",
            "S12345678901234567890123456789012", "S123456789012345678901234567890123"}},
          {6, "SS123456789012345678901234577890", {}},
          {9, "SS12345678901234567890123458789012345", {}}},
         {"N1234567890123456789012345678901", "N12345678901234567890123456789012", "Vector__XXX"}},
        {"cantools/mod_name_len_src.dbc",
         {{1, "Msg_will_be_shortened_3456789_12YYYY", {"Sig_will_be_shortened_3456789_12XXXX"}}},
         {"Node_will_be_shortened_456789_12ZZZZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Read r = readText(fixture(c.file));
        ASSERT_TRUE(r.ok);
        ASSERT_NE(r.net(), nullptr);
        for (const Named& named : c.frames) {
            const sdb::frame* f = r.frame(named.frame);
            ASSERT_NE(f, nullptr) << named.frame;
            EXPECT_EQ(f->name(), named.message);
            std::vector<std::string> signals;
            for (size_t i = 0; i < f->signal_count(); ++i)
                signals.push_back(f->signal_at(i)->info().name);
            EXPECT_EQ(signals, named.signals);
        }
        // Sets on both sides, so the order of the nodes does not count, but a missing or surplus
        // name does.
        std::set<std::string> nodes;
        for (size_t i = 0; i < r.net()->node_count(); ++i)
            nodes.insert(r.net()->node_at(i)->name());
        EXPECT_EQ(nodes, std::set<std::string>(c.nodes.begin(), c.nodes.end()));
    }
    // What finds a signal by its line's name still finds it.
    const Read r = readText(kFrame + " SG_ Short : 0|8@1+ (1,0) [0|0] \"\" X\nVAL_ 100 Short 0 \"off\";\n" +
                            "CM_ SG_ 100 Short \"about it\";\nSIG_VALTYPE_ 100 Short : 1;\n" +
                            "BA_DEF_ SG_ \"SystemSignalLongSymbol\" STRING;\n" +
                            "BA_ \"SystemSignalLongSymbol\" SG_ 100 Short \"The_whole_name_of_the_signal_past_32\";\n");
    // The VAL_, CM_ and SIG_VALTYPE_ lines say Short, and the signal is then found under its long
    // name with what they brought. Renaming it before those lines are applied would leave them
    // without their signal.
    const sdb::signal_info* s = r.signal(100, "The_whole_name_of_the_signal_past_32");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->comment, "about it");
    EXPECT_EQ(s->value_descriptions.size(), 1u);
    EXPECT_EQ(s->value_type, 1);
}

TEST(DbcReaderTest, ForeignLineNamesTheFirstLineOfATextThatIsNoDbc)
{
    struct Case {
        std::string text;
        uint32_t line;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"\n \t\r\n\n", 0},
        {std::string("\x01\x02 not a database \xff", 20), 1},
        {"\n\n\x89PNG\r\n\x1a\n", 3},
        {"a stray line\nBO_ 100 Msg: 8 ECU\n", 0},
        {"VERSION \"\"\n", 0},
        {"\xEF\xBB\xBFVERSION \"\"\n", 0},
        {"  indented words\n   SG_ A : 0|8@1+ (1,0) [0|0] \"\" X\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(sdb::dbc::foreign_line(c.text.data(), c.text.size()), c.line);
    }
}

TEST(DbcReaderTest, StreamAndBytesReadAlikeAndAFailedStreamReadsNothing)
{
    const std::string text = kFrame + " SG_ A : 0|8@1+ (0.1,0) [0|0] \"\" X\nVAL_ 100 A 0 \"off\";\n";
    std::istringstream in(text);
    sdb::database fromStream;
    EXPECT_TRUE(sdb::dbc::parse(fromStream, in));
    const Read fromBytes = readText(text);
    ASSERT_EQ(fromStream.network_count(), 1u);
    EXPECT_EQ(fromStream.network_at(0)->frame_at(0)->signal_at(0)->info().value_descriptions,
              fromBytes.signal(100, "A")->value_descriptions);
    EXPECT_EQ(fromStream.network_at(0)->frame_at(0)->signal_at(0)->info().factor, 0.1);

    std::istringstream failed(text);
    // The stream holds good text but is marked as failed before the call: parse returns false and
    // adds nothing. Zero bytes, even with a null pointer, are by contrast a valid empty text and
    // give true.
    failed.setstate(std::ios::failbit);
    sdb::database untouched;
    EXPECT_FALSE(sdb::dbc::parse(untouched, failed));
    EXPECT_EQ(untouched.network_count(), 0u);

    sdb::database empty;
    EXPECT_TRUE(sdb::dbc::parse(empty, nullptr, 0));
    EXPECT_EQ(empty.network_count(), 0u);
}

// A number format with the roles of comma and point swapped, as several European locales have it:
// the comma is the decimal point, and the point groups digits by three.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DbcReaderTest, NumbersIgnoreTheLocale)
{
    const std::locale comma(std::locale::classic(), new CommaPoint);
    // Set as the global locale here and on the stream below, since a parser could pick up either.
    // In this locale the point in 0.25 is a group separator, so reading it through the stream's
    // number format would not give 0.25.
    const std::locale previous = std::locale::global(comma);
    const std::string text = kFrame + " SG_ A : 0|8@1+ (0.25,1.5E2) [-1.5|2000.5] \"\" X\n";
    std::istringstream in(text);
    in.imbue(comma);
    sdb::database db;
    const bool ok = sdb::dbc::parse(db, in);
    // Put back before the first ASSERT, which could return early and leave the comma locale to the
    // tests that follow.
    std::locale::global(previous);
    ASSERT_TRUE(ok);
    const sdb::signal_info& s = db.network_at(0)->frame_at(0)->signal_at(0)->info();
    EXPECT_EQ(s.factor, 0.25);
    EXPECT_EQ(s.offset, 150.0);
    EXPECT_EQ(s.minimum, -1.5);
    EXPECT_EQ(s.maximum, 2000.5);
}

TEST(DbcReaderTest, RealsReadLikeStrtodInTheCLocale)
{
    struct Case {
        const char* written;
        double expected;
    };
    // A number runs as far as it makes sense: 1e stops before the unfinished exponent, 3-4 before
    // the minus. Without digits the result is 0. Past the range of a double it is plus or minus
    // infinity, and 1e-999 falls to 0.
    const Case cases[] = {
        {"+2.5", 2.5}, {".5", 0.5}, {"1e", 1.0}, {"3-4", 3.0}, {"-", 0.0}, {"+-5", 0.0},
        {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL}, {"1e-999", 0.0}, {"5.", 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        // A floating attribute's value, where a value past a double's is kept
        // (a factor there is refused, a range limit taken as the largest double).
        const Read r = readText(kFrame + "BA_DEF_ BO_ \"F\" FLOAT 0 1;\nBA_ \"F\" BO_ 100 " + c.written + ";\n");
        const sdb::value* v = r.frame(100)->attributes().find("F");
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->floating_value(), c.expected);
    }
}

// --- the corpus against canmatrix ---

struct ExpectedFrame {
    uint32_t id = 0;
    uint32_t signals = 0;
    // Signals that have a value table, not the entries in the tables.
    uint32_t tables = 0;
    std::string name;
};

// Returns what the command prints, read in blocks until the end. A command that cannot start or
// ends with a status other than 0 gives an empty string, so partial output is not taken for a full
// result.
std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return status == 0 ? out : std::string();
}

// canmatrix's form of an identifier: bit 31 for extended, then 29 or 11 bits;
// it refuses a frame whose standard identifier does not fit 11 bits (bits 29
// and 30 are dropped before that check).
uint32_t canmatrixId(uint32_t id) { return (id & 0x80000000u) | (id & 0x1FFFFFFFu); }
// 0x18FEF100 without bit 31 is refused, as it exceeds 0x7FF; 0x40000000 is kept, since its low 29
// bits are 0.
bool canmatrixRefuses(uint32_t id) { return !(id & 0x80000000u) && (id & 0x1FFFFFFFu) > 0x7FFu; }

// What canmatrix drops and the reader keeps, by frame id and signal name:
// value tables on VAL_ lines without any ';', and signals whose multiplex
// mark is a bare "m" (the reader takes it as multiplex value 0).
struct Dropped {
    std::set<std::pair<uint32_t, std::string>> tables;
    std::set<std::pair<uint32_t, std::string>> signals;
    // Not dropped, but told of: messages whose identifier does not fit in
    // 29 bits (both sides drop the bits past them).
    std::ptrdiff_t wideIdentifiers = 0;
};

// The message a DBC editor keeps the signals of no message in: the reader
// leaves it out, as canmatrix means to (this version's check of it compares
// an identifier it has already cut to 29 bits, so it keeps the message).
const std::string kIndependentSignals = "VECTOR__INDEPENDENT_SIG_MSG";

// Finds the exceptions by scanning the words of each line without the reader under test, so an
// error in the reader cannot hide itself by changing the expectation.
Dropped droppedByCanmatrix(const std::filesystem::path& path)
{
    Dropped dropped;
    std::ifstream in(path, std::ios::binary);
    // The identifier of the last BO_ line, under which the SG_ lines after it are filed. It is
    // kept as written, bit 31 included, to match the id() of a frame.
    uint32_t frame = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        uint32_t id = 0;
        std::string name;
        std::string mark;
        if (keyword == "BO_") {
            words >> frame >> name;
            // The mask takes bit 31 away before the test: 0xC0000065 leaves 0x40000065, past
            // 0x1FFFFFFF, and counts. The container is passed over, because the reader gives no
            // warning for it. The colon is added since it is part of the word when it follows the
            // name directly.
            if ((frame & 0x7FFFFFFFu) > 0x1FFFFFFFu && name != kIndependentSignals + ":")
                ++dropped.wideIdentifiers;
        }
        else if (keyword == "VAL_" && line.find(';') == std::string::npos && words >> id >> name)
            dropped.tables.insert({id, name});
        else if (keyword == "SG_" && words >> name >> mark && mark == "m")
            dropped.signals.insert({frame, name});
    }
    return dropped;
}

TEST(DbcReaderTest, EveryCorpusFileReadsAsCanmatrixReadsIt)
{
    const std::vector<std::filesystem::path> files = cantest::corpusDbcFiles();
    // Guards against a data directory that lost its files: with none, the loops below would
    // compare nothing.
    ASSERT_GE(files.size(), 100u);

    // One python for the whole corpus.
    std::string command = std::string("'") + DBC_TEST_PYTHON + "' '" + DBC_COUNTS_SCRIPT + "'";
    for (const auto& f : files)
        command += " '" + f.string() + "'";
    std::istringstream out(run(command));
    std::map<std::string, std::vector<ExpectedFrame>> expected;
    std::map<std::string, long> expectedFrames;
    std::string current;
    int independentSignalsMessages = 0;
    // The output is taken as one entry per file, with its number of frames and its path, followed
    // by one per frame with identifier, signals, tables and name. Path and name come last and are
    // read to the end of the line, so they may contain blanks.
    for (std::string kind; out >> kind;) {
        if (kind == "file") {
            long frames = 0;
            out >> frames >> std::ws;
            std::getline(out, current);
            expectedFrames[current] = frames;
            // Makes an entry even for a file without frames, because the entries are counted
            // against the files below.
            expected[current];
        } else if (kind == "frame") {
            ExpectedFrame f;
            out >> f.id >> f.signals >> f.tables >> std::ws;
            std::getline(out, f.name);
            // Left out here as the reader leaves it out, but counted, so the end of the test can
            // tell that the corpus has such messages.
            if (f.name == kIndependentSignals)
                ++independentSignalsMessages;
            else
                expected[current].push_back(f);
        }
    }
    ASSERT_EQ(expected.size(), files.size()) << "canmatrix did not run: " << command.substr(0, 200);

    std::size_t compared = 0;
    std::size_t refused = 0;
    std::ptrdiff_t wideIdentifiers = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        ASSERT_GE(expectedFrames[path.string()], 0) << "canmatrix cannot read it";
        std::ifstream in(path, std::ios::binary);
        sdb::database db;
        std::vector<sdb::dbc::warning> warnings;
        try {
            ASSERT_TRUE(sdb::dbc::parse(db, in, &warnings));
        } catch (const sdb::narrow_cast_error& e) {
            ADD_FAILURE() << e.what();
            // A refused file is not counted as compared, so the check at the end fails as well.
            continue;
        }
        if (path.filename() == "dbc__toyota_radar_dsu_tssp.dbc") {
            // Its comments without ';' end before the next frame line.
            ASSERT_FALSE(warnings.empty());
            EXPECT_EQ(warnings[0].line, 138u);
        }
        const Dropped dropped = droppedByCanmatrix(path);
        // Our frames as canmatrix keeps them: a refused frame's signals land
        // in the frame before it (or nowhere before the first), without their
        // value tables, which canmatrix looks up by the refused identifier.
        std::vector<ExpectedFrame> ours;
        for (std::size_t i = 0; db.network_count() && i < db.network_at(0)->frame_count(); ++i) {
            const sdb::frame& f = *db.network_at(0)->frame_at(i);
            if (canmatrixRefuses(f.id())) {
                ++refused;
                // If a frame with 3 signals is followed by a refused one with 2, canmatrix reports
                // 5 for the first.
                if (!ours.empty())
                    ours.back().signals += static_cast<uint32_t>(f.signal_count());
                continue;
            }
            ExpectedFrame e{canmatrixId(f.id()), 0, 0, f.name()};
            for (std::size_t s = 0; s < f.signal_count(); ++s) {
                const sdb::signal_info& info = f.signal_at(s)->info();
                // A signal canmatrix drops is not counted, nor is its table; a signal whose table
                // alone is dropped counts as a signal without one.
                if (dropped.signals.contains({f.id(), info.name}))
                    continue;
                ++e.signals;
                if (!info.value_descriptions.empty() && !dropped.tables.contains({f.id(), info.name}))
                    ++e.tables;
            }
            ours.push_back(e);
        }
        const std::vector<ExpectedFrame>& theirs = expected[path.string()];
        wideIdentifiers += dropped.wideIdentifiers;
        // The number of such warnings has to equal what the scan counted, so neither a missing nor
        // a surplus one goes unnoticed.
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const sdb::dbc::warning& w) {
                                    return w.text.find("does not fit in 29 bits") != std::string::npos;
                                }),
                  dropped.wideIdentifiers);
        // An ASSERT, because the loop indexes theirs by the size of ours. Frames are compared by
        // position, so their order counts too.
        ASSERT_EQ(ours.size(), theirs.size());
        for (std::size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(ours[i].name);
            EXPECT_EQ(ours[i].id, theirs[i].id);
            EXPECT_EQ(ours[i].name, theirs[i].name);
            EXPECT_EQ(ours[i].signals, theirs[i].signals);
            EXPECT_EQ(ours[i].tables, theirs[i].tables);
        }
        ++compared;
    }
    EXPECT_EQ(compared, files.size());
    // The corpus has such frames; without them the rules above would test nothing.
    EXPECT_GT(refused, 0u);
    EXPECT_GT(wideIdentifiers, 0);
    EXPECT_GT(independentSignalsMessages, 0);
}

} // namespace
