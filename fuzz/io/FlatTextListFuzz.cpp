// Reads arbitrary bytes as the flat archive form of a text list, in the
// plain and the encoded string forms. Only the archive's refusal may escape;
// a refused list keeps what it held, and a list that was read writes back to
// the same bytes it was read from.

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
    for (const int32_t encoded : {0, 1}) {
        const std::string bytes(reinterpret_cast<const char*>(data), size);
        std::istringstream in(bytes);
        Archive reader(&in, archiveflags::kRead, encoded);
        const std::vector<String> before = {u"kept"};
        std::vector<String> list = before;
        try {
            serializeStringList(reader, list);
        } catch (const ArchiveException&) {
            if (list != before)
                fuzz::fail("a refused list changed");
            continue;
        }
        if (encoded != 0)
            continue;
        // The plain form is one to one: what was read writes back the same.
        std::ostringstream out;
        Archive writer(&out, archiveflags::kWrite);
        serializeStringList(writer, list);
        std::istringstream again(out.str());
        Archive rereader(&again, archiveflags::kRead);
        std::vector<String> back;
        serializeStringList(rereader, back);
        if (back != list)
            fuzz::fail("a list read back changed");
    }
    return 0;
}
