// Takes arbitrary bytes as what the simulator host sends on the pipe: frame
// after frame, each body read by its id as the program reads it. A body is
// bounded by its frame; a read error or an unknown id refuses the message
// with its own exception and nothing else, and no field reaches past the body.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "simulator/link/HostIo.h"
#include "simulator/link/HostMessage.h"

namespace {

struct Sink : simulator::HostMessageSink {
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    void onHostClose() override {}
    void onAlert(int32_t, const std::string& text) override { inside(text.size()); }
    void initSharedMemory(const std::string& name) override { inside(name.size()); }
    void onDeviceDescription(const std::string& json) override { inside(json.size()); }
    void onCanFrame(const simulator::SimCanFrame& frame) override
    {
        if (frame.port > 1)
            fuzz::fail("a frame of bus 2 or more was delivered");
    }
    void onPortData(uint8_t, const uint8_t* bytes, size_t length) override
    {
        if (length && (bytes < begin || bytes + length > end))
            fuzz::fail("port data past the body");
    }
    void inside(size_t length)
    {
        if (length > size_t(end - begin))
            fuzz::fail("a text longer than its body");
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    while (size - at >= zarn::Message::kHeaderSize) {
        const uint16_t id = uint16_t(data[at] | data[at + 1] << 8);
        const uint32_t length = uint32_t(data[at + 2]) | uint32_t(data[at + 3]) << 8 |
                                uint32_t(data[at + 4]) << 16 | uint32_t(data[at + 5]) << 24;
        at += zarn::Message::kHeaderSize;
        // The link refuses what it would not read: longer than 16 MiB or than what came.
        if (length > simulator::HostIo::kMaxBody || length > size - at)
            break;
        std::vector<uint8_t> body(data + at, data + at + length);
        at += length;
        Sink sink;
        sink.begin = body.data();
        sink.end = body.data() + body.size();
        zarn::Message::Record record{id, length, body.empty() ? nullptr : body.data(),
                                     body.empty() ? nullptr : body.data() + body.size()};
        try {
            simulator::HostMessage::dispatch(record, sink);
        } catch (const zarn::Message::RecordExceptionRead&) {
            continue;
        } catch (const std::runtime_error& e) {
            if (id <= simulator::hostmsg::kLast)
                fuzz::fail(std::string("a known id refused: ") + e.what());
            continue;
        }
        if (id > simulator::hostmsg::kLast)
            fuzz::fail("an unknown id was accepted");
        if (record.pos && (record.pos < sink.begin || record.pos > sink.end))
            fuzz::fail("the read position left the body");
    }
    return 0;
}
