// Takes arbitrary bytes as the "zvs.nfo" of a removable medium: the record
// is read without a failure, and every text in it comes from one line.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "devices/base/DeviceInfoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Display::DeviceInfoFile info =
        Display::parseDeviceInfoFile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const zarn::String* text : {&info.name, &info.version, &info.serial, &info.boot, &info.oemSerial}) {
        if (text->find(u'\n') != zarn::String::npos)
            fuzz::fail("a text that runs over more than one line");
        if (text->size() > size)
            fuzz::fail("a text longer than the file");
    }
    if (!info.vectorFontKnown && info.vectorFont)
        fuzz::fail("a vector-font answer without a vectorfont line");
    return 0;
}
