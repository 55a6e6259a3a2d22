#include <can/records/CanRequestItem.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

namespace can {

CanRequestItem CanRequestItem::create(SetupModel&, const CanRequestItem&, int) { return {}; }
CanRequestItem CanRequestItem::fromChannel(const zarn::GuardedPtr<Channel>&, int) { return {}; }
CanRequestItem CanRequestItem::fromItem(const zarn::RCPtr<SetupItem>&) { return {}; }
bool CanRequestItem::isRequestItem(const SetupItem*) { return false; }
void CanRequestItem::remove() {}
zarn::String CanRequestItem::name() const { return {}; }
zarn::CanId CanRequestItem::canId() const { return 0; }
uint8_t CanRequestItem::readItemCanDlc() const { return 8; }
uint64_t CanRequestItem::readItemRawValue64() const { return 0; }
uint8_t CanRequestItem::rawValueByte(int) const { return 0; }
bool CanRequestItem::byteInLength(int) const { return false; }
uint16_t CanRequestItem::interval() const { return 0; }
bool CanRequestItem::hasRespondToId() const { return false; }
zarn::CanId CanRequestItem::respondToId() const { return 0; }
int CanRequestItem::port() const { return 0; }
void CanRequestItem::setCanId(zarn::CanId) {}
void CanRequestItem::setDlc(int) {}
void CanRequestItem::setValue(uint64_t) {}
void CanRequestItem::setRawValueByte(int, uint8_t) {}
void CanRequestItem::setInterval(uint16_t) {}
void CanRequestItem::setRespondToId(zarn::CanId) {}
void CanRequestItem::clearRespondToId() {}
void CanRequestItem::hide() {}
uint16_t CanRequestItem::transmitDelay(const SetupItem*) { return 0; }
void CanRequestItem::setTransmitDelay(const zarn::RCPtr<SetupItem>&, uint16_t) {}
uint16_t CanRequestItem::encodeRespondTo(zarn::CanId) { return 0; }
uint32_t CanRequestItem::encodeRespondToExtended(zarn::CanId) { return 0; }
zarn::CanId CanRequestItem::decodeRespondTo(uint16_t) { return 0; }
zarn::CanId CanRequestItem::decodeRespondToExtended(uint32_t) { return 0; }

} // namespace can
