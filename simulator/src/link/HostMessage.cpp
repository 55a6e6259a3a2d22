/*
 * Decodes one received record by its id and passes the result to the sink. The read helpers all go
 * through needBytes, which checks the bytes left and moves the record's position forward, so
 * fields must be read in the order they were sent. A body that is too short ends in an exception.
 */
#include "simulator/link/HostMessage.h"

#include <cstring>
#include <stdexcept>

#include "simulator/link/SimBytes.h"
#include "zarn/base/Logger.h"

namespace simulator {

using zarn::Message::Record;
using zarn::Message::RecordExceptionRead;

// Returns the start of the field and steps over it. With 3 bytes left, a request for 4 throws and
// leaves the position alone. A count of zero always succeeds and may return null when the record
// has no body.
const uint8_t* needBytes(Record& record, size_t count)
{
    if (count == 0)
        return record.pos;
    if (!record.pos || size_t(record.end - record.pos) < count)
        throw RecordExceptionRead();
    const uint8_t* at = record.pos;
    record.pos += count;
    return at;
}

uint8_t readU8(Record& record)
{
    return *needBytes(record, 1);
}

uint16_t readU16(Record& record)
{
    return getLe16(needBytes(record, 2));
}

uint32_t readU32(Record& record)
{
    return getLe32(needBytes(record, 4));
}

uint64_t readU64(Record& record)
{
    return getLe64(needBytes(record, 8));
}

SimCanFrame HostMessage::readCanFrame(Record& record)
{
    SimCanFrame frame;
    frame.port = readU8(record);
    frame.length = readU8(record);
    frame.identifier = readU32(record);
    std::memcpy(frame.data.data(), needBytes(record, 8), 8);
    return frame;
}

void HostMessage::dispatch(Record& record, HostMessageSink& sink)
{
    switch (record.id) {
    case hostmsg::kShutdown:
        sink.onHostClose();
        return;
    case hostmsg::kAlert: {
        // Read in a statement of its own: as arguments of one call, the two reads could run in
        // either order. The cast makes 0xFFFFFFFF arrive as -1.
        const int32_t code = static_cast<int32_t>(readU32(record));
        const std::string text = zarn::Message::readText(record);
        sink.onAlert(code, text);
        return;
    }
    case hostmsg::kSharedMemory:
        sink.initSharedMemory(zarn::Message::readText(record));
        return;
    case hostmsg::kDeviceInfo:
        sink.onDeviceDescription(zarn::Message::readText(record));
        return;
    // Nothing is passed on for these ids, but the fields are still stepped over, so a short body
    // throws here too.
    case hostmsg::kBackgroundColour:
    case 10:
        needBytes(record, 4);
        return;
    case 11:
        needBytes(record, 2);
        return;
    case hostmsg::kInputEvent:
        needBytes(record, 4);
        needBytes(record, 8);
        needBytes(record, 8);
        return;
    case hostmsg::kRun:
        return;
    case hostmsg::kFileData: {
        needBytes(record, 2);
        needBytes(record, 8);
        needBytes(record, readU16(record));
        zarn::logging::warning("Simulator: Unexpected FileData from client");
        return;
    }
    case hostmsg::kCanFrame: {
        const SimCanFrame frame = readCanFrame(record);
        // Frames for ports above 1 are dropped without a message.
        if (frame.port <= 1)
            sink.onCanFrame(frame);
        return;
    }
    case hostmsg::kSerialData: {
        const uint8_t port = readU8(record);
        const uint16_t length = readU16(record);
        const uint8_t* bytes = needBytes(record, length);
        sink.onPortData(port, bytes, length);
        return;
    }
    default:
        throw std::runtime_error("Unknown message ID");
    }
}

} // namespace simulator
