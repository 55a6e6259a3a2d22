// Reads arbitrary bytes as a tag definitions file ("tags.xml"). A file is
// refused with one of the program's own exceptions or reads; what reads
// writes bytes that read back to the same names and the same bytes, and a
// definition added and removed again leaves the names as they were.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "setup/document/TagDefinitionsFile.h"
#include "setup/document/TagText.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(input), size);
    const zarn::String path(u"tags.xml");
    TagDefinitionsFile file;
    bool loaded = false;
    fuzz::attempt<zarn::Exception>([&] {
        file.read(bytes, path);
        loaded = true;
    });
    if (!loaded)
        return 0;
    const auto names = file.names();
    for (const zarn::String& name : names) {
        tagtext::isValidName(name);
        tagtext::contains(name, name);
    }
    // A name the writer cannot carry is refused before anything is written.
    std::string written;
    bool wrote = false;
    fuzz::attempt<zarn::Exception>([&] {
        written = file.bytes();
        wrote = true;
    });
    if (!wrote)
        return 0;
    TagDefinitionsFile back;
    back.read(written, path);
    if (back.names() != names)
        fuzz::fail("a tag definitions file read back from its own bytes names other tags");
    if (back.bytes() != written)
        fuzz::fail("a tag definitions file read back from its own bytes writes other bytes");
    const zarn::String probe(u"fuzz probe tag");
    if (!back.contains(probe)) {
        back.define(probe);
        back.remove(probe);
        if (back.names() != names)
            fuzz::fail("defining and removing a tag changed the other definitions");
    }
    return 0;
}
