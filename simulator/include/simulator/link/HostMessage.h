#pragma once
// The messages of the simulator host link: their identifiers, the program's
// reading of what the host sends (HostMessage::dispatch), and the interface
// of the side that acts on them (the Simulator).

#include <cstddef>
#include <cstdint>
#include <string>

#include "simulator/link/SimCanFrame.h"
#include "zarn/net/PipeMessage.h"

namespace simulator {

namespace hostmsg {
inline constexpr uint16_t kShutdown = 0;
inline constexpr uint16_t kAlert = 1;
inline constexpr uint16_t kSharedMemory = 2;
inline constexpr uint16_t kDeviceInfo = 3;
inline constexpr uint16_t kBackgroundColour = 4;
inline constexpr uint16_t kRun = 5;
inline constexpr uint16_t kFileData = 6;
inline constexpr uint16_t kCanFrame = 7;
inline constexpr uint16_t kSerialData = 8;
inline constexpr uint16_t kInputEvent = 9;
inline constexpr uint16_t kLast = 11;
// Body sizes of the fixed messages.
inline constexpr size_t kCanFrameBody = 14;
inline constexpr size_t kInputEventBody = 20;
} // namespace hostmsg

// What the host's messages ask of the program.
class HostMessageSink {
public:
    virtual ~HostMessageSink() = default;
    virtual void onHostClose() = 0;
    virtual void onAlert(int32_t code, const std::string& text) = 0;
    virtual void initSharedMemory(const std::string& name) = 0;
    virtual void onDeviceDescription(const std::string& json) = 0;
    virtual void onCanFrame(const SimCanFrame& frame) = 0;
    virtual void onPortData(uint8_t port, const uint8_t* bytes, size_t length) = 0;
};

struct HostMessage {
    // Reads the body by its id and calls the matching action. A body too
    // short for its fields (a text without its NUL, a length running past the
    // body) throws Message::RecordExceptionRead before any effect; an id past
    // 11 throws std::runtime_error "Unknown message ID".
    static void dispatch(zarn::Message::Record& record, HostMessageSink& sink);
    // Message 7's fields; throws as dispatch does.
    static SimCanFrame readCanFrame(zarn::Message::Record& record);
};

// Little-endian field reads that need n bytes of the body.
const uint8_t* needBytes(zarn::Message::Record& record, size_t count);
uint8_t readU8(zarn::Message::Record& record);
uint16_t readU16(zarn::Message::Record& record);
uint32_t readU32(zarn::Message::Record& record);
uint64_t readU64(zarn::Message::Record& record);

} // namespace simulator
