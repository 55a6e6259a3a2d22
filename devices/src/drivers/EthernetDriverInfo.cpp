/*
 * Describes a display found on the network by joining its presence reply with the known model it
 * matched. Questions about abilities go to the model, while the name comes from the reply and the
 * description from both.
 */
#include "devices/drivers/EthernetDriverInfo.h"

#include "devices/drivers/UsbIds.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace Display {

// The base class is built first, so the name is read from the reply before the reply is moved into
// its member.
EthernetDriverInfo::EthernetDriverInfo(zarn::EthernetPresenceInfo reply, std::shared_ptr<const DriverInfo> replyModel)
    : DriverInfo(kMakerUsbVendorId, 0, zarn::fromUtf8(reply.modelName())),
      presence(std::move(reply)),
      model(std::move(replyModel))
{
    // Refusing a missing model here lets every method below use the pointer without a check.
    if (!model)
        throw zarn::Exception(zarn::translate(u"Driver Info not valid").str());
}

bool EthernetDriverInfo::setupSizeInHeader() const { return model->setupSizeInHeader(); }
bool EthernetDriverInfo::modelFlag3() const { return model->modelFlag3(); }
bool EthernetDriverInfo::isLogger() const { return model->isLogger(); }
bool EthernetDriverInfo::usesSecondRecordTable(const DeviceInfo& device) const
{
    return model->usesSecondRecordTable(device);
}
bool EthernetDriverInfo::isAutoSelectable() const { return model->isAutoSelectable(); }
std::vector<zarn::String> EthernetDriverInfo::firmwarePrefixes() const { return model->firmwarePrefixes(); }
std::vector<zarn::String> EthernetDriverInfo::obdAppletPrefixes() const { return model->obdAppletPrefixes(); }
bool EthernetDriverInfo::hasDeviceInfo() const { return model->hasDeviceInfo(); }
uint16_t EthernetDriverInfo::type() const { return model->type(); }

bool EthernetDriverInfo::supportsVectorFonts(const DeviceInfo& device, NumberPair bootCodeVersion) const
{
    return model->supportsVectorFonts(device, std::move(bootCodeVersion));
}

NumberPair EthernetDriverInfo::trackDbVersion(const DeviceInfo& device) const
{
    return model->trackDbVersion(device);
}

zarn::String EthernetDriverInfo::description() const
{
    // The model's description comes first, then that of the unit, which tells apart two displays
    // of one model.
    return zarn::format(u"%0 %1").arg(model->description()).arg(presence.description()).str();
}

zarn::String EthernetDriverInfo::icon() const { return model->icon(); }
int EthernetDriverInfo::family() const { return model->family(); }

} // namespace Display
