// The tokenizer's state table as accepted and rejected inputs, and what it
// reports for each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracks/model/KmlTokenizer.h"

namespace {

// Flattens the handler calls into one string, so that a table row pins their order and content
// together. A start is written <a>, an end </a>, a text [x]. Text split by a comment stays two
// calls: x, a comment and y give [x][y].
class KmlTokenRecorder : public tracks::KmlTokenHandler {
public:
    void startElement(std::string_view name) override { events += "<" + std::string(name) + ">"; }
    void endElement(std::string_view name) override { events += "</" + std::string(name) + ">"; }
    void text(std::string_view range) override { events += "[" + std::string(range) + "]"; }
    std::string events;
};

struct TokenCase {
    const char* input;
    bool accepted;
    const char* events;  // what was reported (up to the rejection)
};

TEST(KmlTokenizerTest, StateTable)
{
    // A tag's name is reported before its attributes are checked, so "<a b>" is refused with <a>
    // already recorded. "<a/>" ends with an empty name, hence </>. End names are not matched
    // against the open element, and text still pending when the input stops, as in "<a>x", is not
    // reported.
    const TokenCase cases[] = {
        {"<a>x</a>", true, "<a>[x]</a>"},
        {"  <a b='1'>x</a >", true, "<a>[x]</a>"},
        {"<a/>", true, "<a></>"},
        {"<a />", true, "<a></>"},
        {"<a>\n  \t</a>", true, "<a></a>"},
        {"<a>\x01</a>", true, "<a>[\x01]</a>"},
        {"<a>x<!-- c -->y</a>", true, "<a>[x][y]</a>"},
        {"<!-- c --><a/>", true, "<a></>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", true, "<a></>"},
        {"<?xml?><a/>", true, "<a></>"},
        {"<!DOCTYPE kml><a/>", true, "<a></>"},
        {"<!DOCTYPE a [<!ENTITY x 'y'>]><a/>", false, ""},
        {"<a><![CDATA[ x ]]></a>", true, "<a></a>"},
        {"<a><![CDATA[x]]]></a>", true, "<a></a>"},
        {"<a><![CDATX[x]]></a>", false, "<a>"},
        {"<a><!-- a -- b --></a>", false, "<a>"},
        {"< a/>", false, ""},
        {"<1a/>", false, ""},
        {"<a\xC3\xA9/>", false, ""},
        {"<a b>", false, "<a>"},
        {"<a b c>", true, "<a>"},
        {"<a b c='1'>", false, "<a>"},
        {"<a b=1 >", true, "<a>"},
        {"<a b=1>", false, "<a>"},
        {"<a b='<'>", true, "<a>"},
        {"<a b=<>", false, "<a>"},
        {"x<a/>", false, ""},
        {"<a>x</b>", true, "<a>[x]</b>"},
        {"<a></ a>", false, "<a>"},
        {"<kml:Placemark/>", true, "<kml:Placemark></>"},
        {"<a>x", true, "<a>"},
    };
    for (const TokenCase& c : cases) {
        // Both objects carry state from one input to the next, so each row gets new ones.
        KmlTokenRecorder recorder;
        tracks::KmlTokenizer tokenizer(recorder);
        EXPECT_EQ(tokenizer.feedAll(c.input), c.accepted) << c.input;
        EXPECT_EQ(recorder.events, c.events) << c.input;
    }
}

TEST(KmlTokenizerTest, DepthCountsOpenElementsOnly)
{
    KmlTokenRecorder recorder;
    tracks::KmlTokenizer tokenizer(recorder);
    // <b/> closes itself, which leaves a and c open: depth 2.
    ASSERT_TRUE(tokenizer.feedAll("<a><b/><c>"));
    EXPECT_EQ(tokenizer.depth(), 2);
    // The same tokenizer goes on from the state the first call left, with a and c still open.
    ASSERT_TRUE(tokenizer.feedAll("</c></a>"));
    EXPECT_EQ(tokenizer.depth(), 0);
}

TEST(KmlTokenizerTest, ViewsPointIntoTheBuffer)
{
    // Keeps the views themselves, not copies, so the buffer has to outlive them.
    struct Views : tracks::KmlTokenHandler {
        void startElement(std::string_view name) override { names.push_back(name); }
        void endElement(std::string_view) override {}
        void text(std::string_view) override {}
        std::vector<std::string_view> names;
    } views;
    const std::string buffer = "<Folder><name>n</name></Folder>";
    tracks::KmlTokenizer tokenizer(views);
    ASSERT_TRUE(tokenizer.feedAll(buffer));
    ASSERT_EQ(views.names.size(), 2u);
    // Addresses are compared, not text: "Folder" begins one character in, after the "<". A copied
    // name would read the same and still fail here.
    EXPECT_EQ(views.names[0].data(), buffer.data() + 1);
}

} // namespace
