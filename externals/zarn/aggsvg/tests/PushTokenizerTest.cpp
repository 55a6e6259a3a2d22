/*
 * Feeds short documents to PushTokenizer one byte at a time and compares what it reports, in
 * order, with an expected line of text. Recorder turns the handler calls into that line, and
 * tokens runs the loop and adds the offset of a refused byte. The last test drives the tokenizer
 * by hand to see what happens after a refusal.
 */
#include "../src/PushTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using zarn::xml::PushTokenizer;
using zarn::xml::TextRange;

namespace {

// The reports as one line: <name, @attribute, =value, "text, /name (/ alone
// for a self-closing end), then "!" and the offset where a byte was refused.
class Recorder : public zarn::xml::PushTokenizerHandler {
public:
    explicit Recorder(std::string_view document) : document_(document) {}

    void elementStart(TextRange name) override { add("<", name); }
    void attribute(TextRange name) override { add("@", name); }
    void attributeValue(TextRange value) override { add("=", value); }
    void text(TextRange text) override { add("\"", text); }
    void elementEnd(TextRange name) override { add("/", name); }

    std::string events;

private:
    void add(const char* kind, TextRange range)
    {
        // The range is resolved against the document, so the recorder must be given the same text
        // as the tokenizer.
        events += (events.empty() ? "" : " ") + std::string(kind) + std::string(range.in(document_));
    }
    std::string_view document_;
};

std::string tokens(std::string_view document)
{
    Recorder recorder(document);
    PushTokenizer tokenizer(recorder, document);
    for (const char c : document)
        if (tokenizer.feed(c) != PushTokenizer::Accepted)
            return recorder.events + " !" + std::to_string(tokenizer.position());
    // Reached when no byte was refused, so a document that is cut off gives no "!" mark.
    return recorder.events;
}

} // namespace

TEST(PushTokenizerTest, Reports)
{
    struct Case {
        const char* document;
        const char* events;
    };
    // A reference is a text report of its own and a comment splits the text around it, which gives
    // three texts in the third case.
    const Case cases[] = {
        {"<a/>", "<a /"},
        {"<a x='1' y = \"2\"  ></a >", "<a @x =1 @y =2 /a"},
        {"<a>t<b/>&amp;<!--c-->u</a>", "<a \"t <b / \"&amp; \"u /a"},
        {"<a><![CDATA[<b>]]]></a>", "<a \"<b>] /a"},
        {"\xEF\xBB\xBF<a/>", "<a /"},  // a byte-order mark is no text before the root
        {"<a/>\xEF\xBB\xBF", "<a / !4"},
        {"<?xml version='1.0'?>\n<!DOCTYPE a [<!ENTITY e 'x'>]>\n<a:b c-d.e='&e;'/>\n<!-- end -->\n",
         "<a:b @c-d.e =&e; /"},
        {"<a x='1'", "<a @x =1"},  // cut off: reading simply ends
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.document), c.events) << c.document;
}

TEST(PushTokenizerTest, RefusesWhatIsNoXml)
{
    struct Case {
        const char* document;
        const char* events;
    };
    // End tag names are compared when their ">" arrives: in "<a></b>" that is offset 6, not the
    // "b" at 5.
    const Case cases[] = {
        {"text", " !0"},
        {"<a></b>", "<a !6"},
        {"<a><b></a>", "<a <b !9"},
        {"</a>", " !1"},
        {"<a/><b/>", "<a / !5"},
        {"<a x></a>", "<a @x !4"},
        {"<a x=1/>", "<a @x !5"},
        {"<a x='<'/>", "<a @x !6"},
        {"<a x='1'y='2'/>", "<a @x =1 !8"},
        {"<1/>", " !1"},
        {"<a><!DOCTYPE a></a>", "<a !5"},
        {"<![CDATA[x]]>", " !2"},
        {"<a><![CDAT[x]]></a>", "<a !10"},
        {"<a></a>x", "<a /a !7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.document), c.events) << c.document;
}

TEST(PushTokenizerTest, KeepsRefusingOnceItRefused)
{
    const std::string_view document = "<a>x</b>y";
    Recorder recorder(document);
    PushTokenizer tokenizer(recorder, document);
    size_t i = 0;
    // There is no check for the end; the loop relies on the ">" of "</b>" being refused.
    while (tokenizer.feed(document[i]) == PushTokenizer::Accepted)
        ++i;
    // "<" could start a tag here, so its refusal comes from the earlier one.
    EXPECT_EQ(tokenizer.feed('<'), PushTokenizer::Refused);
    EXPECT_EQ(recorder.events, "<a \"x");
}
