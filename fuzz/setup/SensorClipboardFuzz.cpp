// Reads arbitrary text as the clipboard's sensor data, the way the channel
// editor's Paste does, and pastes what it finds onto a channel with a scalar
// sensor. A text is refused with the one message and no sensor, or gives at
// most a scalar, a function table or a bit string; the busy span always ends;
// a paste leaves the channel alive with a sensor of the pasted kind, and a
// refused one leaves its sensor as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "opalite5/Identifiers.h"
#include "setup/channels/Channel.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "setup/sensors/SensorClipboard.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/MemoryClipboard.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    zarn::test::MemoryClipboard clipboard;
    clipboard.hold(zarn::Clipboard::kTextFormat, std::string(reinterpret_cast<const char*>(input), size));

    SensorClipboard record;
    readSensorClipboard(record);
    if (clipboard.depth != 0)
        fuzz::fail("the busy span of a read did not end");
    if (!record.error.empty() && record.sensor != nullptr)
        fuzz::fail("a refused text gave a sensor");
    uint16_t found = 0;
    if (record.sensor != nullptr) {
        found = OP5_getTid(record.sensor, nullptr);
        if (found != TID_SCALAR && found != TID_FUNCTION && found != TID_BIT_STRING)
            fuzz::fail("the read found an item of another kind");
    }

    const std::shared_ptr<SetupModel> model = SetupModel::createNew(1);
    const std::shared_ptr<setupparts::Channel> made = model->addChannelWithTID(TID_SCALAR, zarn::String(u"Oil")).lock();
    auto* channel = dynamic_cast<Channel*>(made.get());
    if (channel == nullptr || channel->getTid() != TID_SCALAR)
        fuzz::fail("no scalar channel in a new setup");
    const zarn::GuardedPtr<Channel> held(channel);
    bool refused = true;
    fuzz::attempt<zarn::Exception>([&] { refused = !pasteSensorFromClipboard(held, {}).empty(); });
    if (clipboard.depth != 0)
        fuzz::fail("the busy span of a paste did not end");
    // The channel reloads after the document's changes, as after every edit.
    model->flushNodeNotifications();
    if (held)
        held->update();
    if (!held || !held->item() || !held->item()->isValid())
        fuzz::fail("the channel did not survive the paste");
    if (!refused && held->getTid() != found)
        fuzz::fail("the pasted channel's sensor is not of the pasted kind");
    if (refused && held->getTid() != TID_SCALAR)
        fuzz::fail("a refused paste changed the channel's sensor");
    return 0;
}
