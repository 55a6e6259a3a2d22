// Reads arbitrary text as a sensor copied to the clipboard, the way the logic
// editor pastes one: the text's items under a fresh root, and the first item
// of the first channel type there pasted as a logic channel's sensor. A text
// is refused with one of the program's own exceptions or pastes; either way
// the channel lives on, and a pasted channel keeps a sensor item.
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "opalite/Session.h"
#include "opalite/XmlValueReader.h"
#include "setup/channels/Channel.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "setup/sensors/SensorItems.h"
#include "zarn/base/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(input), size);
    Opalite5::Session session;
    bool read = false;
    fuzz::attempt<zarn::Exception>([&] {
        readItemsFromText(session.root(), zarn::fromUtf8(bytes));
        read = true;
    });
    if (!read)
        return 0;
    const PastedSensor pasted = findPastedSensor(session.root());
    if (!pasted.known || pasted.sensor == nullptr)
        return 0;

    const std::shared_ptr<SetupModel> model = SetupModel::createNew(1);
    const std::shared_ptr<setupparts::Channel> made = model->addChannel(8, zarn::String(u"Logic 1")).lock();
    auto* channel = dynamic_cast<Channel*>(made.get());
    if (channel == nullptr)
        fuzz::fail("no logic channel in a new setup");
    const zarn::GuardedPtr<Channel> held(channel);
    fuzz::attempt<zarn::Exception>([&] { channel->pasteSensor(pasted.sensor); });
    if (!held || !held->item() || !held->item()->isValid())
        fuzz::fail("the channel did not survive the paste");
    return 0;
}
