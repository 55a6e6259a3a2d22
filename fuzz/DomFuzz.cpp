// Reads arbitrary bytes into the DOM through the XML codec (byte-order marks
// and a Latin-1 declaration decide the encoding). A document that reads is
// copied, replayed into an archive and written; the written text must read
// back and write the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/io/Archive.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DomPtr dom(new Dom);
    XmlDoc codec;
    codec.setThrowOnParseError(false);
    if (!codec.read(*dom, bytes))
        return 0;

    {
        const DomPtr copy(new Dom(*dom));
    }
    std::string written;
    try {
        written = XmlDoc().writeUtf8(*dom);
    } catch (const Exception&) {
        return 0; // a name or character XML cannot carry
    }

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
    return 0;
}
