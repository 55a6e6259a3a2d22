// Takes arbitrary bytes as /proc/self/mountinfo: every entry has numbers
// for its ids, no field is longer than the input, and the difference of the
// table with itself is empty.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/devicewatch/MountTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = zarn::parseMountInfo(text);
    for (const zarn::MountEntry& entry : entries) {
        if (entry.mountPoint.size() > size || entry.root.size() > size || entry.source.size() > size)
            fuzz::fail("a field longer than the table");
        if (entry.mountPoint.empty())
            fuzz::fail("an entry without mount point");
    }
    if (!zarn::diffMountTables(entries, entries).empty())
        fuzz::fail("a table differs from itself");
    const auto changes = zarn::diffMountTables({}, entries);
    for (const zarn::MountChange& change : changes)
        if (!change.mounted)
            fuzz::fail("an unmount from an empty table");
    return 0;
}
