// Parses arbitrary bytes as an XML document into the node table. A document
// that parses is walked (names, texts, attributes), copied, written, and the
// written text must parse again and write the same.
//
// Odd input lengths keep whitespace, even ones normalise it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/markup/XmlNodeTable.h"

using namespace zarn;

namespace {

void readText(const XmlNodeTable& table, XmlNodeId node)
{
    std::string utf8;
    table.appendTextUtf8(node, utf8);
    try {
        String text;
        table.text(node, text);
    } catch (const Exception&) {
        // Bad references and bytes that are no UTF-8 are refused in the String forms.
    }
}

void walk(const XmlNodeTable& table)
{
    std::vector<XmlNodeId> pending{XmlNodeTable::root()};
    while (!pending.empty()) {
        const XmlNodeId node = pending.back();
        pending.pop_back();
        static_cast<void>(table.name(node));
        try {
            readText(table, node);
        } catch (const Exception&) {
        }
        for (XmlNodeId a = table.firstAttribute(node); a != 0; a = table.nextSibling(a)) {
            static_cast<void>(table.name(a));
            try {
                readText(table, a);
            } catch (const Exception&) {
            }
        }
        for (XmlNodeId child = table.firstChild(node); child != 0; child = table.nextSibling(child))
            pending.push_back(child);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept from run to run: every parse and copy starts from a cleared table,
    // and an empty table costs megabytes that the sanitizers make slow.
    static XmlNodeTable table;
    static XmlNodeTable copy;
    static XmlNodeTable again;

    table.setPreserveWhitespace(size % 2 == 1);
    if (!table.parse(data, size))
        return 0;
    walk(table);

    copy.clear();
    copy.copySubtree(XmlNodeTable::root(), table, XmlNodeTable::root());

    std::string written;
    try {
        written = table.toString();
    } catch (const Exception&) {
        return 0; // a name or text the writer cannot carry
    }
    const XmlParseResult reread = again.parse(written);
    if (!reread)
        fuzz::fail("the written document does not parse: " + toUtf8(reread.message) + "\n" + written);
    if (again.toString() != written)
        fuzz::fail("the written document does not write back the same:\n" + written);
    return 0;
}
