// Reads arbitrary bytes as the flat archive form of a text list. Only the
// archive's refusal may escape; a refused list keeps what it held, and a list
// that was read writes out and reads back the same.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/io/Archive.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    Archive reader(&in, archiveflags::kRead);
    const std::vector<String> before = {u"kept"};
    std::vector<String> list = before;
    try {
        serializeStringList(reader, list);
    } catch (const ArchiveException&) {
        if (list != before)
            fuzz::fail("a refused list changed");
        return 0;
    }
    std::ostringstream out;
    Archive writer(&out, archiveflags::kWrite);
    serializeStringList(writer, list);
    std::istringstream again(out.str());
    Archive rereader(&again, archiveflags::kRead);
    std::vector<String> back;
    serializeStringList(rereader, back);
    if (back != list)
        fuzz::fail("a list read back changed");
    return 0;
}
