#include <channels/lists/ChannelListXml.h>

#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>

#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXml.h"

#include <cstdint>
#include <exception>
#include <sstream>

namespace channels {

namespace {

// Clipboard data beyond this is not a channel list anyone copied.
constexpr size_t kMaxXmlBytes = size_t{8} << 20;

void writeChannel(zarn::Archive& archive, Channel& channel)
{
    zarn::ArchiveElementScope element(archive, L"channel");
    SetupChannel* setupChannel = channel.setupChannel();
    bool unified = setupChannel == nullptr;
    serializeAttribute(archive, L"unified", unified);
    zarn::String name = channel.name();
    serializeElement(archive, L"name", name);
    if (setupChannel != nullptr) {
        const zarn::RCPtr<SetupItem> item = setupChannel->item();
        unsigned int tid = item ? item->tid() : 0u;
        serializeElement(archive, L"tid", tid);
    }
}

// The channel an element names, or none.
Channel* readChannel(zarn::Archive& archive, UnifiedChannelModel& model)
{
    bool unified = false;
    zarn::String name;
    unsigned int tid = 0;
    try {
        serializeAttribute(archive, L"unified", unified);
    } catch (const std::exception&) {
        unified = false;
    }
    serializeElement(archive, L"name", name);
    try {
        serializeElement(archive, L"tid", tid);
    } catch (const std::exception&) {
        tid = 0;
    }
    if (unified)
        return model.findByName(name);
    if (tid > UINT16_MAX)
        return nullptr;
    return model.master().findByNameAndTid(name, static_cast<uint16_t>(tid));
}

} // namespace

std::string writeChannelListXml(const std::vector<zarn::GuardedPtr<Channel>>& channels)
{
    std::ostringstream out;
    {
        zarn::ArchiveXml archive(&out, zarn::archiveflags::kWrite);
        {
            zarn::ArchiveElementScope list(archive, L"channel_list");
            // A channel removed since it was copied is no longer there to name.
            for (const zarn::GuardedPtr<Channel>& entry : channels)
                if (Channel* channel = entry.get())
                    writeChannel(archive, *channel);
        }
        archive.close();
    }
    return out.str();
}

std::vector<zarn::GuardedPtr<Channel>> readChannelListXml(Setup& setup, std::string_view xml)
{
    std::vector<zarn::GuardedPtr<Channel>> found;
    auto* model = dynamic_cast<UnifiedChannelModel*>(&setup.channelModel());
    if (model == nullptr || xml.empty() || xml.size() > kMaxXmlBytes)
        return found;
    try {
        std::istringstream in{std::string(xml)};
        zarn::ArchiveXml archive(static_cast<std::istream*>(&in), zarn::archiveflags::kRead);
        zarn::ArchiveElementScope list(archive, L"channel_list");
        if (!list)
            return found;
        zarn::ArchiveItemIterator items(archive, L"channel");
        while (items.next())
            if (Channel* channel = readChannel(archive, *model))
                found.emplace_back(channel);
    } catch (const std::exception&) {
        // Not a channel list: bytes that do not parse name no channel.
        found.clear();
    }
    return found;
}

} // namespace channels
