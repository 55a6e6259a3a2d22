// Takes arbitrary bytes as the lines of an ASC CAN log, read in order as a
// file is, so that a header line changes the base and the times of the lines
// after it: every frame read keeps its identifier within its bits and holds
// exactly the data its length names, at most 64 bytes; a number token is read
// whole and within its maximum, or not at all.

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
    CanAscLineReader reader;
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        reader.read(line, number, record);
        if (reader.format().base != 10 && reader.format().base != 16)
            fuzz::fail("a base other than the header's two");
        if (record.lineNumber != number || record.text != line)
            fuzz::fail("a record that lost its line");
        if (record.isFrame) {
            const bool remote = (record.identifier & canascid::kRemote) != 0;
            const uint32_t bits = (record.identifier & canascid::kExtended) != 0 ? 0x1FFFFFFFu : 0x7FFu;
            if ((record.identifier & ~(canascid::kRemote | canascid::kExtended)) > bits)
                fuzz::fail("an identifier past its bits");
            if (record.data.size() != (remote ? 0u : record.length) || record.length > 64)
                fuzz::fail("data that does not match the length");
            if (!record.timed)
                fuzz::fail("a frame without its time");
            if (!record.error.empty() || record.isComment)
                fuzz::fail("a frame with an error or a comment flag");
        }
        if (!record.error.empty() && record.error.rfind("Line " + std::to_string(number) + ": ", 0) != 0)
            fuzz::fail("an error without its line number");
        for (const int base : {10, 16}) {
            std::string_view view = line;
            uint64_t value = 0;
            if (!parseIntToken(view, base, value, 0xFF)) {
                if (view != line)
                    fuzz::fail("a refused token that moved the view");
            } else if (value > 0xFF || view.size() >= line.size()) {
                fuzz::fail("a byte token past its maximum or left unread");
            }
        }
        ++number;
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
