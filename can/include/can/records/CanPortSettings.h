#pragma once
// One CAN port of a setup: its bit rate, termination resistor and CAN-FD
// data rate, the receive side's port values, and its M800 data set. Port n
// is the n-th connection item of the setup's root. Setters write without an
// undo scope of their own: callers acting for the user open one.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Channel;
class SetupItem;
class SetupModel;

namespace can {

class MotecM800;

// The stored bit-rate codes.
enum CanBitRateCode : uint8_t {
    kCanRate160k = 1,
    kCanRate1M = 2,
    kCanRate500k = 4,
    kCanRate250k = 6,
    kCanRate100k = 7,
    kCanRate125k = 8,
};

// What kind of port a page shows.
enum CanPortKind : int { kCanPortClassic = 1, kCanPortFd = 2, kCanPortObdii = 7 };

class CanPortSettings {
public:
    CanPortSettings();
    explicit CanPortSettings(zarn::RCPtr<SetupItem> port);
    CanPortSettings(const SetupModel& setup, int index);
    // A copy shares the port item; its M800 manager is made afresh on use.
    CanPortSettings(const CanPortSettings& other);
    CanPortSettings& operator=(const CanPortSettings& other);
    CanPortSettings(CanPortSettings&& other) noexcept;
    CanPortSettings& operator=(CanPortSettings&& other) noexcept;
    ~CanPortSettings();

    // The connection items that are CAN ports, in child order.
    static std::vector<CanPortSettings> portsOf(const SetupModel& setup);
    // The n-th connection child of the root, counting every one; empty when none.
    static zarn::RCPtr<SetupItem> portItem(const SetupModel& setup, int index);

    const zarn::RCPtr<SetupItem>& item() const noexcept { return port_; }
    // The item's place among the root's connection items, -1 without one.
    int index() const;

    uint8_t rateCode() const;
    void setRateCode(uint8_t code);
    // "1M", "500k" ..., or "?" and the code.
    std::string rateText() const;
    // An exact text key sets its code; any other text writes nothing.
    bool setRateFromText(const std::string& text);
    uint32_t bitRate() const;

    // The CAN receive channels of the setup's channel list that come in on
    // this port, in list order.
    std::vector<zarn::GuardedPtr<Channel>> signals() const;

    bool termination() const;
    void setTermination(bool on);

    uint32_t dataBitRate() const;
    void setDataBitRate(uint32_t bitsPerSecond);

    // Bit 29 marks an extended identifier; kCanIdNone for none.
    zarn::CanId statusTxId() const;
    void setStatusTxId(zarn::CanId id);

    bool isObdiiMode() const;
    void setObdiiMode(bool on);

    // Only on displays of platform code 8; elsewhere 0 and no writes.
    int m800DataSet();
    int m800BaseId();
    void setM800DataSet(int dataSet, int baseId);

    static std::string rateTextOf(uint8_t code);
    static uint32_t bitRateOf(uint8_t code);
    // The stored status word of an edited identifier and back.
    static uint32_t statusWordOf(zarn::CanId id);
    static zarn::CanId statusIdOf(uint32_t word);
    // A typed data rate ("2.5 mbit/s", "800 kbit/s", "750000 bit/s", "1234"),
    // read in the C locale; a word, a negative or a value past 32 bits is
    // refused with its reason.
    struct TypedRate {
        std::optional<uint32_t> value;
        zarn::String error;
    };
    static TypedRate parseDataBitRate(const std::string& text);

private:
    MotecM800* m800();

    zarn::RCPtr<SetupItem> port_;
    mutable uint8_t rateCode_ = 0;
    mutable bool termination_ = false;
    mutable uint32_t dataBitRate_ = 0;
    mutable zarn::CanId statusTxId_ = zarn::kCanIdNone;
    std::unique_ptr<MotecM800> m800_;
};

} // namespace can
