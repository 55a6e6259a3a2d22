// Reads arbitrary bytes into the DOM through the XML codec (byte-order marks
// and a Latin-1 declaration decide the encoding). A document that reads is
// written as read and again once copied (which converts its texts), replayed
// into an archive; the written text must read back and write the same, also
// when written in Latin-1 or UTF-16, and when read and written without
// entity handling. The reader builds its nodes
// straight from the text: the node table's reading of the same text is the
// reference for its tree and its faults.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/Archive.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/markup/XmlOlderReferences.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

namespace {

// Kind, name, attributes and text of every node in document order, with
// the depth of each; walked without recursion.
std::string domFuzzOutline(const DomNode& top)
{
    std::string out;
    std::vector<std::pair<const DomNode*, size_t>> stack{{&top, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        out += std::to_string(depth) + ":" + std::to_string(int(node->kind()));
        if (const DomElement* e = node->asElement()) {
            out += toUtf8(e->name());
            for (const auto& [name, value] : e->attributes())
                out += " " + toUtf8(name) + "=" + toUtf8(value);
        } else if (const DomText* t = node->asText()) {
            out += toUtf8(t->text());
        } else if (const DomCDATA* d = node->asCDATA()) {
            out += toUtf8(d->text());
        } else if (const DomComment* m = node->asComment()) {
            out += toUtf8(m->text());
        }
        out += "\n";
        if (const DomComposite* c = node->asComposite()) {
            std::vector<const DomNode*> children;
            for (const auto& child : c->children())
                children.push_back(child.get());
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.emplace_back(*it, depth + 1);
        }
    }
    return out;
}

// The node table's reading of UTF-8 text, as the DOM's reader must give it.
void domFuzzCompareWithTable(std::string_view utf8, bool decode)
{
    // References older files wrote are rewritten before either reads.
    std::string upgraded;
    const std::string_view text = rewriteOlderReferences(utf8, upgraded) ? std::string_view(upgraded) : utf8;
    XmlNodeTable table;
    const XmlParseResult expected = table.parseUtf8(text, XmlReaderDialect::Dom);
    Dom reference;
    if (expected)
        XmlDoc::appendFromTable(table, reference.root(), XmlNodeTable::root(), decode);
    Dom dom;
    XmlDoc codec;
    codec.setThrowOnParseError(false);
    codec.setEntityHandling(decode);
    const XmlParseResult got = codec.readText(dom, fromUtf8(utf8));
    if (got.success != expected.success || got.line != expected.line || got.column != expected.column ||
        got.message != expected.message)
        fuzz::fail("the reader and the node table fault differently");
    if (got && domFuzzOutline(dom.root()) != domFuzzOutline(reference.root()))
        fuzz::fail("the reader and the node table read different trees");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (utf8::isValid(bytes)) {
        domFuzzCompareWithTable(bytes, true);
        domFuzzCompareWithTable(bytes, false);
    }
    DomPtr dom(new Dom);
    XmlDoc codec;
    codec.setThrowOnParseError(false);
    if (!codec.read(*dom, bytes))
        return 0;

    // Written first as read (texts and attributes still UTF-8), then once
    // the copy has converted them: the same bytes, or the same refusal.
    std::string held;
    bool heldWrites = true;
    try {
        held = XmlDoc().writeUtf8(*dom);
    } catch (const Exception&) {
        heldWrites = false;
    }
    {
        const DomPtr copy(new Dom(*dom));
    }
    std::string written;
    try {
        written = XmlDoc().writeUtf8(*dom);
    } catch (const Exception&) {
        if (heldWrites)
            fuzz::fail("a document written as read fails once converted");
        return 0; // a name or character XML cannot carry
    }
    if (!heldWrites || held != written)
        fuzz::fail("a document writes differently as read and once converted:\n" + written);

    try {
        ArchiveXmlDoc archive(archiveflags::kWrite);
        dom->writeTo(archive);
        std::string text;
        archive.toString(text);
    } catch (const Exception&) {
    }

    DomPtr again(new Dom);
    XmlDoc reader;
    reader.setThrowOnParseError(false);
    const XmlParseResult reread = reader.read(*again, written);
    if (!reread)
        fuzz::fail("the written document does not read: " + toUtf8(reread.message) + "\n" + written);
    if (XmlDoc().writeUtf8(*again) != written)
        fuzz::fail("the written document does not write back the same:\n" + written);

    // Other code pages carry the same document.
    for (const int codePage : {28591, 1200}) {
        XmlDoc encoder;
        encoder.setCodePage(codePage);
        std::string encoded;
        try {
            encoded = encoder.writeBytes(*dom);
        } catch (const Exception&) {
            continue; // a name or CDATA section Latin-1 cannot hold
        }
        DomPtr decoded(new Dom);
        XmlDoc decoder;
        decoder.setThrowOnParseError(false);
        if (!decoder.read(*decoded, encoded) || XmlDoc().writeUtf8(*decoded) != written)
            fuzz::fail("the document written in code page " + std::to_string(codePage) + " does not read back:\n" +
                       written);
    }

    // Without entity handling, texts stand as they are both ways.
    XmlDoc plain;
    plain.setEntityHandling(false);
    plain.setThrowOnParseError(false);
    DomPtr raw(new Dom);
    if (plain.read(*raw, bytes)) {
        std::string rawText;
        try {
            rawText = plain.writeUtf8(*raw);
        } catch (const Exception&) {
            return 0;
        }
        DomPtr rawAgain(new Dom);
        if (!plain.read(*rawAgain, rawText) || plain.writeUtf8(*rawAgain) != rawText)
            fuzz::fail("without entity handling the document does not read back:\n" + rawText);
    }
    return 0;
}
