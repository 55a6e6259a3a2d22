// Feeds arbitrary bytes as the body of a telemetry message (the id from the
// first byte) to QmrTelemetry::onMessage. Refusals are exceptions of the
// standard family; nothing else may happen.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "devices/telemetry/QmrTelemetry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QmrTelemetry telemetry;
    if (size == 0)
        return 0;
    std::vector<uint8_t> body(data + 1, data + size);
    Qmr::Message::Record record{uint16_t(data[0] & 1), uint32_t(body.size()), body.empty() ? nullptr : body.data(),
                                body.empty() ? nullptr : body.data() + body.size()};
    fuzz::attempt<std::exception>([&] { telemetry.onMessage(record); });
    if (record.pos && (record.pos < body.data() || record.pos > body.data() + body.size()))
        fuzz::fail("read position outside the body");
    return 0;
}
