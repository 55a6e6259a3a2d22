#include <channels/lists/ChannelListCopyData.h>

#include <setup/channels/Channel.h>
#include <setup/document/Setup.h>

#include <cstring>
#include <utility>

namespace channels {

ChannelListCopyData::ChannelListCopyData(Setup* setup) : setup_(setup) {}

ChannelListCopyData::~ChannelListCopyData() = default;

const wxDataFormat& ChannelListCopyData::channelListFormat()
{
    static const wxDataFormat format(wxS("{701A77D5-9905-4626-9EF5-C30B40226F0C}"));
    return format;
}

bool ChannelListCopyData::isSupportedFormat(const wxDataFormat& format)
{
    return format == channelListFormat();
}

bool ChannelListCopyData::isSupported(const wxDataObject& offered)
{
    return offered.IsSupported(channelListFormat(), Get) || offered.IsSupported(channelListFormat(), Set);
}

void ChannelListCopyData::setChannels(std::vector<zarn::GuardedPtr<Channel>> channels)
{
    channels_ = std::move(channels);
    buffer_.clear();
    built_ = false;
}

const std::string& ChannelListCopyData::xml() const
{
    if (!built_) {
        buffer_ = writeChannelListXml(channels_);
        built_ = true;
    }
    return buffer_;
}

wxDataFormat ChannelListCopyData::GetPreferredFormat(Direction) const
{
    return channelListFormat();
}

size_t ChannelListCopyData::GetFormatCount(Direction) const
{
    return 1;
}

void ChannelListCopyData::GetAllFormats(wxDataFormat* formats, Direction) const
{
    formats[0] = channelListFormat();
}

size_t ChannelListCopyData::GetDataSize(const wxDataFormat& format) const
{
    return isSupportedFormat(format) ? xml().size() : 0;
}

bool ChannelListCopyData::GetDataHere(const wxDataFormat& format, void* buffer) const
{
    if (!isSupportedFormat(format) || buffer == nullptr)
        return false;
    const std::string& text = xml();
    std::memcpy(buffer, text.data(), text.size());
    return true;
}

bool ChannelListCopyData::SetData(const wxDataFormat& format, size_t length, const void* buffer)
{
    if (!isSupportedFormat(format))
        return false;
    buffer_.clear();
    channels_.clear();
    if (buffer != nullptr && length > 0)
        buffer_.assign(static_cast<const char*>(buffer), length);
    built_ = true;
    if (setup_ != nullptr)
        channels_ = readChannelListXml(*setup_, buffer_);
    return setup_ != nullptr;
}

} // namespace channels
