/*
 * Lists the displays that can be reached now, as one factory for each, over USB, removable media
 * and Ethernet. The sources are functions handed in from outside, and each transport runs on its
 * own, so one that fails adds an error text while the others still deliver. The enumerator in use
 * sits in one process-wide slot behind a lock.
 */
#include "devices/factories/DriverEnumerator.h"

#include <mutex>
#include <system_error>

#include "devices/factories/DriverFactoryEthernet.h"
#include "devices/factories/DriverFactoryLibUsb.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverMedia.h"
#include "devices/factories/FakeDriverFactory.h"
#include "zarn/base/Logger.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"

namespace Display {

namespace {

std::mutex& enumeratorLock()
{
    // A local static is created on first use, safely across threads, so it is ready even for
    // callers that run during static initialization.
    static std::mutex lock;
    return lock;
}

std::shared_ptr<DriverEnumerator>& enumeratorSlot()
{
    // Reach this only with enumeratorLock held; the slot is empty until an enumerator is set.
    static std::shared_ptr<DriverEnumerator> slot;
    return slot;
}

// Runs one transport's listing; a failure costs only that transport's
// displays and is kept as its text. Its factories are taken only whole.
template <typename F>
void enumeratorListTransport(const char* transport, DriverEnumerator::Result& result, F list)
{
    // Collected apart from the result, so a listing that throws half-way leaves no partial set
    // behind.
    std::vector<std::shared_ptr<DriverFactory>> found;
    zarn::String text;
    try {
        list(found);
        result.factories->insert(result.factories->end(), found.begin(), found.end());
        return;
    } catch (const zarn::Exception& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = zarn::fromUtf8(std::string_view(e.what()));
    }
    // Logged before the text is moved into the result.
    zarn::logging::error(transport, " devices could not be enumerated: ", text);
    result.errors.push_back(std::move(text));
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
    // The lambda keeps a reference, so the service must outlive this function object and any
    // enumerator that holds it.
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
    // Help generation gets one fake display and never touches the real transports, so its result
    // does not depend on what is plugged in.
    if (isHelpGenerationMode()) {
        factories.push_back(std::make_shared<FakeDriverFactory>(sources_.helpModel ? sources_.helpModel() : nullptr));
        return result;
    }

    // A source left empty skips its transport without an error.
    if (sources_.usbDevices) {
        enumeratorListTransport("Libusb", result, [this](std::vector<std::shared_ptr<DriverFactory>>& found) {
            for (const zarn::LibUsbDevice& device : sources_.usbDevices()) {
                // The product sits in the upper half and the vendor in the lower: product 0x00FF
                // of vendor 0x1209 gives 0x00FF1209. Devices whose key matches no model are passed
                // over.
                const uint32_t key = static_cast<uint32_t>(device.productId) << 16 | device.vendorId;
                if (auto model = findDriverInfoByUsbId(key))
                    found.push_back(std::make_shared<DriverFactoryLibUsb>(device, std::move(model)));
            }
        });
    }

    if (sources_.mountFolders) {
        enumeratorListTransport("Removable media", result, [this](std::vector<std::shared_ptr<DriverFactory>>& found) {
            DriverFactoryMedia::enumerate(found, sources_.mountFolders());
        });
    }

    if (sources_.ethernetDisplays) {
        enumeratorListTransport("Ethernet", result, [this](std::vector<std::shared_ptr<DriverFactory>>& found) {
            for (const zarn::EthernetPresenceInfo& presence : sources_.ethernetDisplays()) {
                // Network displays are matched by the model text they announce; an unknown one is
                // left out silently.
                if (auto model = findDriverInfoByName(zarn::fromUtf8(std::string_view(presence.modelText()))))
                    found.push_back(std::make_shared<DriverFactoryEthernet>(presence, std::move(model)));
            }
        });
    }
    return result;
}

std::shared_ptr<DriverEnumerator> driverEnumerator()
{
    // The caller gets its own share, so the enumerator stays alive for it even if another thread
    // replaces it meanwhile.
    std::lock_guard guard(enumeratorLock());
    return enumeratorSlot();
}

void setDriverEnumerator(std::shared_ptr<DriverEnumerator> enumerator)
{
    {
        std::lock_guard guard(enumeratorLock());
        // After the swap the parameter holds the previous enumerator, whose destructor may then
        // run without blocking others on the lock.
        enumeratorSlot().swap(enumerator);
    }
    // The previous one goes outside the lock.
    enumerator.reset();
}

void installDefaultDriverEnumerator(zarn::EthernetDiscoveryService& discovery)
{
    // The discovery service is held by reference in the installed enumerator, so it must live as
    // long as that one can be used.
    setDriverEnumerator(std::make_shared<DefaultDriverEnumerator>(
        DefaultDriverEnumerator::programSources(DefaultDriverEnumerator::discoveredDisplays(discovery))));
}

} // namespace Display
