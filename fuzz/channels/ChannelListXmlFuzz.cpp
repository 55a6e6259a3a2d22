// Reads arbitrary clipboard bytes as a channel list over a small setup with
// setup and unified channels. Reading never throws; every channel it names
// is alive, and the list written again reads back to the same channels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "channels/lists/ChannelListXml.h"
#include "channels/model/ChannelPartsFactory.h"
#include "channels/model/UnifiedChannelModel.h"
#include "setup/channels/Channel.h"
#include "setup/document/SetupModel.h"

namespace {

struct ChannelListXmlFuzzSetup {
    channels::ChannelPartsFactory factory;
    std::shared_ptr<SetupModel> setup;

    ChannelListXmlFuzzSetup()
    {
        setupparts::SetupPartsFactory::install(&factory);
        setup = SetupModel::createNew(2);
        auto* model = dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel());
        if (model == nullptr)
            fuzz::fail("the setup has no unified channel model");
        // Names the seeds use: plain and text channels, the latter with a raw twin.
        model->createChannel(4, zarn::String(u"Oil"));
        model->createChannel(4, zarn::String(u"Water"));
        model->createChannel(5, zarn::String(u"Gear"));
    }
};

ChannelListXmlFuzzSetup& fixture()
{
    static ChannelListXmlFuzzSetup made;
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    Setup& setup = *fixture().setup;
    const std::string_view bytes(reinterpret_cast<const char*>(input), inputSize);
    const std::vector<zarn::GuardedPtr<Channel>> read = channels::readChannelListXml(setup, bytes);
    for (const auto& channel : read)
        if (!channel)
            fuzz::fail("a channel read is not alive");
    const std::vector<zarn::GuardedPtr<Channel>> again =
        channels::readChannelListXml(setup, channels::writeChannelListXml(read));
    if (again.size() != read.size())
        fuzz::fail("a channel list written again reads back a different length");
    for (size_t i = 0; i < read.size(); ++i)
        if (again[i].get() != read[i].get())
            fuzz::fail("a channel list written again reads back other channels");
    return 0;
}
