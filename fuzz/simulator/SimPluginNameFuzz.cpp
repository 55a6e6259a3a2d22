// Takes arbitrary bytes as a firmware plug-in's file name: the name either
// gives an entry whose parts come back out of the name, or none; it never
// throws, whatever its model part holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "simulator/host/SimPluginScanner.h"
#include "zarn/base/String.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const zarn::String name = zarn::fromUtf8(bytes);
    const zarn::String path = zarn::String(u"/sim/") + name;
    const std::optional<simulator::SimPluginEntry> entry = simulator::SimPluginScanner::parsePluginPath(path);
    if (!entry)
        return 0;
    if (entry->path != path)
        fuzz::fail("the entry names another file");
    if (!entry->version.isValid())
        fuzz::fail("an entry without a version");
    std::vector<const simulator::SimPluginEntry*> one{&*entry};
    if (simulator::SimPluginScanner::bestEntry(one) != 0u)
        fuzz::fail("the only entry is not the best");
    return 0;
}
