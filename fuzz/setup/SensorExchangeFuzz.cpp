// Reads arbitrary XML as one channel's settings of the setup exchange, the
// way the importer does: into a fresh channel with a fresh sensor, first the
// channel level, then the sensor level inside "sensor". A text is refused
// with one of the program's own exceptions or loads; a loaded channel is
// written back, read into the same items and written again, which must give
// the same text.
//
// The first byte picks the channel kind (an index into the channel-type
// table); the rest is the XML.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "setup/channels/ChannelTypeInfo.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "opalite5/Identifiers.h"
#include "zarn/base/Exception.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

void exchange(SensorProperties& properties, zarn::ArchiveXmlDoc& archive, SetupItem& channel, SetupItem& sensor)
{
    properties.serializeChannel(archive, channel);
    zarn::ArchiveElementScope element(archive, L"sensor");
    if (element || !archive.isReading())
        properties.serializeSensor(archive, sensor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size < 1)
        return 0;
    const std::vector<ChannelTypeInfo>& kinds = channelTypes();
    const ChannelTypeInfo& kind = kinds[1 + input[0] % (kinds.size() - 1)];
    const std::string_view xml(reinterpret_cast<const char*>(input + 1), size - 1);

    const std::shared_ptr<SetupModel> model = SetupModel::createNew(1);
    const zarn::RCPtr<SetupItem> root = model->rootItem();
    const zarn::RCPtr<SetupItem> sensor = root->insertItem(kind.tid, -1);
    const zarn::RCPtr<SetupItem> channel = root->insertItem(TID_OUTPUT, -1);
    if (!sensor || !channel)
        fuzz::fail("no items in a new setup");
    sensor->setUtf8(VID_NAME, "Sensor");
    channel->setUtf8(VID_NAME, "Channel");
    channel->setReference(65, VID_NAME, sensor);

    bool loaded = false;
    fuzz::attempt<zarn::Exception>([&] {
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(xml);
        zarn::ArchiveElementScope top(reader, L"channel");
        if (top)
            exchange(*kind.properties, reader, *channel, *sensor);
        loaded = true;
    });
    if (!loaded)
        return 0;

    std::string written;
    {
        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        {
            zarn::ArchiveElementScope top(writer, L"channel");
            exchange(*kind.properties, writer, *channel, *sensor);
        }
        writer.toString(written);
    }
    zarn::ArchiveXmlDoc again(zarn::archiveflags::kRead);
    again.parse(written);
    {
        zarn::ArchiveElementScope top(again, L"channel");
        exchange(*kind.properties, again, *channel, *sensor);
    }
    std::string rewritten;
    {
        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        {
            zarn::ArchiveElementScope top(writer, L"channel");
            exchange(*kind.properties, writer, *channel, *sensor);
        }
        writer.toString(rewritten);
    }
    if (rewritten != written)
        fuzz::fail("settings read back from their own text write another text");
    return 0;
}
