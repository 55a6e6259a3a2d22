// Takes arbitrary bytes as the path of an installed firmware file: the name
// and version come from within the file name, and the version order stays a
// strict order on whatever was read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "devices/base/FirmwareFile.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"
#include "zarn/os/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::attempt<zarn::Exception>([&] {
        const zarn::String path = zarn::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
        const FirmwareFile file = FirmwareFile::fromPath(path);
        if (file.path != path)
            fuzz::fail("the record does not keep its path");
        if (file.name.size() > zarn::toUtf8(zarn::fileName(path)).size())
            fuzz::fail("a name longer than the file name");
        if (file.version.text().size() > 5)
            fuzz::fail("a version text longer than five characters");
        if (isOlderFirmware(file.version, file.version))
            fuzz::fail("a version older than itself");
        const FirmwareFile reference = FirmwareFile::fromPath(u"/fw/VX24_01X05.bin");
        if (isOlderFirmware(file.version, reference.version) && isOlderFirmware(reference.version, file.version))
            fuzz::fail("two versions each older than the other");
    });
    return 0;
}
