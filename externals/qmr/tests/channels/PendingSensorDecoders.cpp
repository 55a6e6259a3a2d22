// Stand-ins for the sensor's decoders, so that the definition's own decoding
// links before they are built. Weak: the real ones replace them. Only the
// walks that fail before reaching a sensor may get here; a call is a failure.

#include <stdexcept>

#include "qmr/channels/LogSensorInfo.h"

namespace qmr {

namespace {
[[noreturn]] void notBuilt() { throw std::logic_error("the sensor's decoders are not built"); }
} // namespace

__attribute__((weak)) void LogSensorInfo::decodeBlock(RawSampleBlock&) const { notBuilt(); }
__attribute__((weak)) void LogSensorInfo::decodeBlockInPlace(RawSampleBlock&) const { notBuilt(); }
__attribute__((weak)) int64_t LogSensorInfo::decodeRawValue(uint64_t, int) const noexcept { return 0; }
__attribute__((weak)) zarncom::ScalarValue& LogSensorInfo::encodeValue(zarncom::ScalarValue&, int) const
{
    notBuilt();
}

} // namespace qmr
