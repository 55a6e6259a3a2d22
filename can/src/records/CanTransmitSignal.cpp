#include <can/records/CanTransmitSignal.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

namespace can {

zarn::String canTransmitSignalTypeName(uint16_t) { return {}; }
uint16_t canTransmitSignalTypeWidth(uint16_t) { return 0; }
bool canTransmitSignalTypeIsBigEndian(uint16_t) { return true; }
const std::vector<uint16_t>& canTransmitValueTypes()
{
    static const std::vector<uint16_t> types;
    return types;
}
const std::vector<uint16_t>& canTransmitSpecialTypes()
{
    static const std::vector<uint16_t> types;
    return types;
}
bool canTransmitIsSpecialType(uint16_t) { return false; }

zarn::RCPtr<SetupItem> CanTransmitSignal::messageItem() const { return {}; }
bool CanTransmitSignal::isScalingChannel(const SetupItem*) { return false; }
uint16_t CanTransmitSignal::type() const { return kCanTransmitDefaultType; }
uint16_t CanTransmitSignal::bytePosition() const { return 0; }
uint16_t CanTransmitSignal::width() const { return 1; }
uint16_t CanTransmitSignal::lastBytePosition() const { return 0; }
bool CanTransmitSignal::isBigEndian() const { return true; }
double CanTransmitSignal::multiplier() const { return 1.0; }
double CanTransmitSignal::offset() const { return 0.0; }
bool CanTransmitSignal::hasMultiplier() const { return false; }
bool CanTransmitSignal::hasOffset() const { return false; }
zarn::units::UnitID CanTransmitSignal::units() const { return {}; }
zarn::String CanTransmitSignal::unitsText() const { return {}; }
bool CanTransmitSignal::hasRealUnits() const { return false; }
bool CanTransmitSignal::needsScaling() const { return false; }
zarn::RCPtr<SetupItem> CanTransmitSignal::sourceItem() const { return {}; }
zarn::GuardedPtr<Channel> CanTransmitSignal::sourceChannel() const { return {}; }
zarn::String CanTransmitSignal::sourceChannelName() const { return {}; }
zarn::String CanTransmitSignal::channelText() const { return {}; }
uint8_t CanTransmitSignal::messageDlc() const { return 0; }
bool CanTransmitSignal::messageIsCanFd() const { return false; }
void CanTransmitSignal::setType(uint16_t) {}
void CanTransmitSignal::setBytePosition(uint16_t) {}
void CanTransmitSignal::setMultiplier(double) {}
void CanTransmitSignal::setOffset(double) {}
void CanTransmitSignal::setUnits(const zarn::units::UnitID&) {}
void CanTransmitSignal::setSourceChannel(const zarn::GuardedPtr<Channel>&) {}
bool CanTransmitSignal::ensureDefaults() { return false; }
void CanTransmitSignal::refreshScaling() {}
void CanTransmitSignal::remove() {}

} // namespace can
