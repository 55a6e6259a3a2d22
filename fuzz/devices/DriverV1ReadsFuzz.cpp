// Takes arbitrary bytes as everything a display answers: the version-1 driver
// reads its device record, log directory, boot-code version and a setup
// download from them. Answers are bounded by what came; nothing reads past a
// buffer, and a download never writes more than the blocks that arrived.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "devices/drivers/DriverV1.h"
#include "devices/drivers/FakeDisplayPort.h"
#include "devices/transport/Stream.h"
#include "devices/testing/FakeDriver.h"
#include "zarn/os/Path.h"

namespace {

// Everything read comes from the fuzz input; what the driver writes is dropped.
class FuzzDisplayPort final : public FakeDisplayPort {
public:
    FuzzDisplayPort(const uint8_t* data, size_t size) { receiveQueue().assign(data, data + size); }
    zarn::CommsStatus write(const uint8_t*, size_t count, size_t& written) override
    {
        written = count;
        return 0;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = fuzz::scratchFolder("driver-v1-fuzz");
    static const auto model = std::make_shared<Display::testing::FakeDriverInfo>();
    zarn::RefCountedGuardedPtr<zarn::PortBase> port(new FuzzDisplayPort(data, size));
    Display::DriverV1 driver(port, model);
    static_cast<void>(driver.getDeviceInfo());
    const auto [error, runs] = driver.logRuns();
    if (runs->size() * 12 > size)
        fuzz::fail("more log runs than bytes");
    static_cast<void>(driver.getBootCodeVersion());
    const zarn::String target = zarn::fromUtf8(std::string_view((folder / "download.bin").string()));
    auto stream = Display::FileWriteStream::open(target);
    static_cast<void>(driver.downloadSetup(stream));
    if (static_cast<uint64_t>(stream->position()) > size)
        fuzz::fail("a download longer than its input");
    return 0;
}
