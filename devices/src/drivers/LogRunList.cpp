/*
 * Decodes log runs from bytes, either one fixed-size entry or a list that starts with a two-byte
 * count.
 */
#include "devices/drivers/LogRunList.h"

#include <cstring>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace Display {

// The fixed-size span guarantees that the offsets exist. The raw bytes are kept beside the decoded
// numbers.
LogRun decodeLogRun(std::span<const uint8_t, kLogRunSize> bytes)
{
    LogRun run;
    std::memcpy(run.raw, bytes.data(), sizeof run.raw);
    run.value = static_cast<uint32_t>(bytes[6]) | static_cast<uint32_t>(bytes[7]) << 8 |
                static_cast<uint32_t>(bytes[8]) << 16 | static_cast<uint32_t>(bytes[9]) << 24;
    run.shortValue = static_cast<uint16_t>(bytes[10] | bytes[11] << 8);
    return run;
}

std::vector<LogRun> decodeLogRunList(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 2)
        throw zarn::Exception(zarn::translate(u"The log run list is too short").str());
    // A count of 2 needs 2 + 2 * kLogRunSize bytes; bytes after the last run are ignored, and a
    // count of 0 gives an empty list.
    const std::size_t count = static_cast<std::size_t>(bytes[0] | bytes[1] << 8);
    // The count is 16 bits, so this cannot overflow; it is checked before any run is read.
    if (bytes.size() - 2 < count * kLogRunSize)
        throw zarn::Exception(zarn::translate(u"The log run list is too short").str());
    std::vector<LogRun> runs;
    runs.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        runs.push_back(decodeLogRun(bytes.subspan(2 + i * kLogRunSize).first<kLogRunSize>()));
    return runs;
}

} // namespace Display
