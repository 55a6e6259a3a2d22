// Takes arbitrary bytes as the lines of an ASC CAN log: every frame read keeps
// its identifier within its bits and holds exactly the data its length names.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/canports/CanAscFile.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    uint64_t number = 1;
    CanAscRecord record;
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        parseCanAscLine(line, number, record);
        if (record.lineNumber != number || record.text != line)
            fuzz::fail("a record that lost its line");
        if (record.isFrame) {
            const bool remote = (record.identifier & canascid::kRemote) != 0;
            const uint32_t bits = (record.identifier & canascid::kExtended) != 0 ? 0x1FFFFFFFu : 0x7FFu;
            if ((record.identifier & ~(canascid::kRemote | canascid::kExtended)) > bits)
                fuzz::fail("an identifier past its bits");
            if (record.data.size() != (remote ? 0u : record.length))
                fuzz::fail("data that does not match the length");
            if (!record.error.empty() || record.isComment)
                fuzz::fail("a frame with an error or a comment flag");
        }
        if (!record.error.empty() && record.error.rfind("Line " + std::to_string(number) + ": ", 0) != 0)
            fuzz::fail("an error without its line number");
        ++number;
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
