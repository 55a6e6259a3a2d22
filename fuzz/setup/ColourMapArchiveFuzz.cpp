// Reads arbitrary XML as a colour map's archive form, the way the gradient
// sensor's exchange does. A text is refused with one of the program's own
// exceptions or loads; a loaded map answers lookups anywhere on its scale and
// writes a text that reads back into a map writing the same text.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "setup/sensors/ColourMap.h"
#include "zarn/base/Exception.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

std::string writeColourMap(ColourMap map)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope top(writer, L"map");
        map.serialize(writer);
    }
    std::string text;
    writer.toString(text);
    return text;
}

ColourMap readColourMap(std::string_view xml)
{
    ColourMap map;
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope top(reader, L"map");
    if (top)
        map.serialize(reader);
    return map;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    const std::string_view xml(reinterpret_cast<const char*>(input), size);
    ColourMap map;
    bool loaded = false;
    fuzz::attempt<zarn::Exception>([&] {
        map = readColourMap(xml);
        loaded = true;
    });
    if (!loaded)
        return 0;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (double x : {-infinity, -1.0, 0.0, 0.25, 0.5, 1.0, 2.0, infinity, nan}) {
        map.colourAt(x);
        map.colourForValue(x);
    }
    const std::string written = writeColourMap(map);
    if (writeColourMap(readColourMap(written)) != written)
        fuzz::fail("a colour map read back from its own text writes another text");
    return 0;
}
