// Reads arbitrary bytes into the DOM through the XML codec (byte-order marks
// and a Latin-1 declaration decide the encoding). A document that reads is
// copied, replayed into an archive and written; the written text must read
// back and write the same, also when written in Latin-1 or UTF-16, and when
// read and written without entity handling.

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
