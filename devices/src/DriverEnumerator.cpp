#include "devices/DriverEnumerator.h"

#include <mutex>
#include <system_error>

#include "devices/DriverFactoryEthernet.h"
#include "devices/DriverFactoryLibUsb.h"
#include "devices/DriverInfoImpl.h"
#include "devices/DriverMedia.h"
#include "devices/FakeDriverFactory.h"
#include "zarn/base/Logger.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"

namespace Display {

namespace {

std::mutex& enumeratorLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<DriverEnumerator>& enumeratorSlot()
{
    static std::shared_ptr<DriverEnumerator> slot;
    return slot;
}

} // namespace

DriverEnumerator::~DriverEnumerator() = default;

DefaultDriverEnumerator::DefaultDriverEnumerator(Sources sources) : sources_(std::move(sources)) {}

DefaultDriverEnumerator::Sources DefaultDriverEnumerator::programSources(
    std::function<std::vector<zarn::EthernetPresenceInfo>()> ethernetDisplays)
{
    Sources sources;
    sources.usbDevices = &zarn::LibUsbPort::listDevices;
    sources.mountFolders = &DriverFactoryMedia::mountFolders;
    sources.ethernetDisplays = std::move(ethernetDisplays);
    return sources;
}

std::function<std::vector<zarn::EthernetPresenceInfo>()> DefaultDriverEnumerator::discoveredDisplays(
    zarn::EthernetDiscoveryService& service)
{
    return [&service] {
        try {
            zarn::EthernetDiscoveryServicePrivate::startThread(service);
        } catch (const std::system_error& e) {
            // Without its thread the service lists what it heard before.
            zarn::logging::error("Device discovery service could not start: ", e.what());
        }
        return service.worker().knownDevicesCopy();
    };
}

DriverEnumerator::Result DefaultDriverEnumerator::enumerate()
{
    Result result;
    auto& factories = *result.factories;
    if (isHelpGenerationMode()) {
        factories.push_back(std::make_shared<FakeDriverFactory>(sources_.helpModel ? sources_.helpModel() : nullptr));
        return result;
    }

    if (sources_.usbDevices) {
        try {
            for (const zarn::LibUsbDevice& device : sources_.usbDevices()) {
                const uint32_t key = static_cast<uint32_t>(device.productId) << 16 | device.vendorId;
                if (auto model = findDriverInfoByUsbId(key))
                    factories.push_back(std::make_shared<DriverFactoryLibUsb>(device, std::move(model)));
            }
        } catch (const zarn::LibUsbEnumException& e) {
            // Only the USB displays are lost; media and network still count.
            result.errors.push_back(e.message());
            zarn::logging::error("Libusb devices could not be enumerated: ", zarn::toUtf8(e.message()));
        }
    }

    if (sources_.mountFolders)
        DriverFactoryMedia::enumerate(factories, sources_.mountFolders());

    if (sources_.ethernetDisplays) {
        for (const zarn::EthernetPresenceInfo& presence : sources_.ethernetDisplays()) {
            if (auto model = findDriverInfoByName(zarn::fromUtf8(std::string_view(presence.modelText()))))
                factories.push_back(std::make_shared<DriverFactoryEthernet>(presence, std::move(model)));
        }
    }
    return result;
}

std::shared_ptr<DriverEnumerator> driverEnumerator()
{
    std::lock_guard guard(enumeratorLock());
    return enumeratorSlot();
}

void setDriverEnumerator(std::shared_ptr<DriverEnumerator> enumerator)
{
    std::lock_guard guard(enumeratorLock());
    enumeratorSlot() = std::move(enumerator);
}

} // namespace Display
