// Reads arbitrary clipboard bytes as the analysis program's channel-name
// list. A refusal is the archive's read error, with the names untouched; a
// list read is written again and reads back to the same names; the same
// bytes as text split into names free of separators.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "channels/lists/NameList.h"
#include "zarn/io/ArchiveException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    const std::vector<zarn::String> untouched = {u"untouched"};
    std::vector<zarn::String> names = untouched;
    bool taken = false;
    try {
        taken = channels::readNameList(input, inputSize, names);
    } catch (const zarn::ArchiveReadFailException&) {
        if (names != untouched)
            fuzz::fail("a refused name list changed the names");
        return 0;
    }
    if (!taken && names != untouched)
        fuzz::fail("a name list of a later version changed the names");
    if (taken) {
        const std::string bytes = channels::writeNameList(names);
        std::vector<zarn::String> again;
        if (!channels::readNameList(bytes.data(), bytes.size(), again) || again != names)
            fuzz::fail("a name list written again reads back other names");
    }
    const zarn::String text = zarn::fromUtf8N(reinterpret_cast<const char*>(input), inputSize);
    for (const zarn::String& name : channels::splitNameListText(text))
        if (name.find_first_of(u"\t\r\n,") != zarn::String::npos)
            fuzz::fail("a name split from text holds a separator");
    return 0;
}
