/*
 * Turns USB, mount and network events into deviceArrived and deviceRemoved signals that carry the
 * driver info of a known model; devices of unknown models are passed over. USB devices are looked
 * up afresh on each event. Media and network displays are remembered, by mount point in media_ and
 * by serial text in network_, so that a removal can hand out the same info as the arrival. The
 * constructor connects the handlers and starts the sources, and the destructor undoes this.
 */
#include "devices/detect/Detector.h"

#include <system_error>

#include "devices/base/DeviceInfoFile.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverMedia.h"
#include "devices/drivers/EthernetDriverInfo.h"
#include "devices/drivers/MediaDriverInfo.h"
#include "zarn/base/Logger.h"
#include "zarn/net/EthernetDiscoveryService.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"

namespace Display {

namespace {

std::shared_ptr<const DriverInfo> detectorUsbModel(unsigned short vendorId, unsigned short productId)
{
    // Packs the key as findDriverInfoByUsbId() splits it, vendor in the low half and product in
    // the high half: vendor 0x1234 and product 0x0014 give 0x00141234.
    return findDriverInfoByUsbId(uint32_t(vendorId) | (uint32_t(productId) << 16));
}

// The display a medium stands for; empty for a medium of no known model.
std::shared_ptr<const MediaDriverInfo> detectorMedium(const zarn::String& mountPoint)
{
    const DeviceInfoFile file = readDeviceInfoFile(mountPoint + u"/zvs.nfo");
    // A file equal to a default-built one holds no information, so the medium is not taken for a
    // display.
    if (file == DeviceInfoFile())
        return nullptr;
    auto model = findDriverInfoByName(file.name);
    if (!model)
        return nullptr;
    return std::make_shared<const MediaDriverInfo>(file, std::move(model));
}

} // namespace

Detector::Detector(std::unique_ptr<zarn::DeviceEventSource> source, zarn::EthernetDiscoveryService* discovery)
    : source_(std::move(source)), discovery_(discovery)
{
    notifier_.interfaceArrived.connect(this, [this](unsigned short v, unsigned short p, const zarn::String&, zarn::Uuid) {
        onUsbArrived(v, p);
    });
    notifier_.interfaceRemoved.connect(this, [this](unsigned short v, unsigned short p, const zarn::String&, zarn::Uuid) {
        onUsbRemoved(v, p);
    });
    notifier_.mountArrived.connect(this, &Detector::onMountArrived);
    notifier_.mountRemoved.connect(this, &Detector::onMountRemoved);
    // udev reports every class at once: the one registration for all of them
    // always succeeds, so the per-class fallback is never needed.
    notifier_.registerInterfaceClass(zarn::uuidNil(), 1);
    // Media mounted before we started never arrive: the list finds them on
    // its first refresh, and they are known here so that their removal is.
    for (const zarn::String& root : DriverFactoryMedia::findMedia(DriverFactoryMedia::mountFolders()))
        if (auto info = detectorMedium(root))
            media_[root] = std::move(info);
    // Started only once the notifier's handlers are connected and the mounted media recorded, so
    // that its events find both ready.
    if (source_)
        source_->start(notifier_);
    if (discovery_ != nullptr) {
        try {
            zarn::EthernetDiscoveryServicePrivate::startThread(*discovery_);
        } catch (const std::system_error& e) {
            // A failed start is only logged: USB and media detection go on without network
            // discovery.
            zarn::logging::error("Device discovery service could not start: ", e.what());
        }
        discovery_->deviceFound.connect(this, &Detector::onDisplayFound);
        discovery_->deviceLost.connect(this, &Detector::onDisplayLost);
        discovery_->deviceChanged.connect(this, &Detector::onDisplayChanged);
        discovery_->error.connect(this, [this](const zarn::String& text) { discoveryError.emit(text); });
    }
}

// The event source is owned by the detector; the discovery service is a shared instance that it
// only points to.
std::unique_ptr<Detector> Detector::createForProgram()
{
    return std::make_unique<Detector>(zarn::makeSystemDeviceEventSource(),
                                      &zarn::EthernetDiscoveryServicePrivate::instance());
}

Detector::~Detector()
{
    if (source_)
        source_->stop();
    // The service is not owned and may go on after this object, so its signals must not keep
    // handlers that point here.
    if (discovery_ != nullptr) {
        discovery_->deviceFound.disconnectReceiver(this);
        discovery_->deviceLost.disconnectReceiver(this);
        discovery_->deviceChanged.disconnectReceiver(this);
        discovery_->error.disconnectReceiver(this);
    }
}

void Detector::requestDiscovery()
{
    if (discovery_ != nullptr)
        discovery_->worker().requestRefresh();
}

void Detector::onUsbArrived(unsigned short vendorId, unsigned short productId)
{
    if (auto model = detectorUsbModel(vendorId, productId))
        deviceArrived.emit(model);
}

void Detector::onUsbRemoved(unsigned short vendorId, unsigned short productId)
{
    // The lookup needs only the ids, not the device, so it still works after the unit is
    // unplugged.
    if (auto model = detectorUsbModel(vendorId, productId))
        deviceRemoved.emit(model);
}

void Detector::onMountArrived(const zarn::String& mountPoint)
{
    // A medium of a model the program does not know stands for no display.
    auto info = detectorMedium(mountPoint);
    if (!info)
        return;
    // The signal goes first because the next line moves info away; the other way round it would
    // send null.
    deviceArrived.emit(info);
    media_[mountPoint] = std::move(info);
}

void Detector::onMountRemoved(const zarn::String& mountPoint)
{
    // The medium is gone and its info file with it, so the stored entry is the only source for the
    // signal. Mounts that were never recorded are ignored.
    auto it = media_.find(mountPoint);
    if (it == media_.end())
        return;
    std::shared_ptr<const DriverInfo> info = std::move(it->second);
    // Erased before the signal, so a receiver that looks back here finds the medium already gone.
    media_.erase(it);
    deviceRemoved.emit(info);
}

void Detector::onDisplayFound(const zarn::EthernetPresenceInfo& presence)
{
    auto model = findDriverInfoByName(zarn::fromUtf8(presence.modelText()));
    if (!model)
        return;
    auto info = std::make_shared<const EthernetDriverInfo>(presence, std::move(model));
    // A second presence with the same serial replaces the first entry and is announced again.
    network_[presence.serialText()] = info;
    deviceArrived.emit(info);
}

void Detector::onDisplayLost(const zarn::EthernetPresenceInfo& presence)
{
    auto it = network_.find(presence.serialText());
    if (it == network_.end())
        return;
    std::shared_ptr<const DriverInfo> info = std::move(it->second);
    network_.erase(it);
    deviceRemoved.emit(info);
}

void Detector::onDisplayChanged(const zarn::EthernetPresenceInfo& presence)
{
    // Changes to a display already listed are ignored. One not listed is handled as found, so a
    // display passed over for an unknown model name can still appear when a later presence carries
    // a known one.
    if (!network_.contains(presence.serialText()))
        onDisplayFound(presence);
}

} // namespace Display
