/*
 * Carries a list of channels through the clipboard or a drag, both as the application's own XML
 * format and as a list of names. The sender calls setChannels(), which takes the names at once but
 * leaves the XML until it is asked for. The receiver's SetData() resolves either form back to
 * channels of its setup, so it needs a setup to succeed.
 */
#include <channels/lists/ChannelListCopyData.h>

#include <channels/lists/NameList.h>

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
    return format == channelListFormat() || NameListClipboardData::isNameListFormat(format);
}

// The order is the preference: own XML first, then the name list, then plain text, Unicode before
// the other. A default format means nothing usable was offered, which isSupported() tests for.
wxDataFormat ChannelListCopyData::dropFormat(const wxDataObject& offered)
{
    for (const wxDataFormat& format : {channelListFormat(), NameListClipboardData::nameListFormat(),
                                       wxDataFormat(wxDF_UNICODETEXT), wxDataFormat(wxDF_TEXT)})
        if (offered.IsSupported(format, Get))
            return format;
    return wxDataFormat();
}

bool ChannelListCopyData::isSupported(const wxDataObject& offered)
{
    return offered.IsSupported(channelListFormat(), Set) || dropFormat(offered) != wxDataFormat();
}

void ChannelListCopyData::setChannels(std::vector<zarn::GuardedPtr<Channel>> channels)
{
    channels_ = std::move(channels);
    buffer_.clear();
    // Marks the XML as stale, so the next xml() call writes the new channels. Entries whose
    // channel is gone are left out of the names.
    built_ = false;
    std::vector<zarn::String> names;
    for (const zarn::GuardedPtr<Channel>& entry : channels_)
        if (Channel* channel = entry.get())
            names.push_back(channel->name());
    nameList_.setNames(std::move(names));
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

size_t ChannelListCopyData::GetFormatCount(Direction dir) const
{
    // Must agree with GetAllFormats(), which fills one slot for the XML and leaves the rest to the
    // name list.
    return 1 + nameList_.GetFormatCount(dir);
}

void ChannelListCopyData::GetAllFormats(wxDataFormat* formats, Direction dir) const
{
    formats[0] = channelListFormat();
    nameList_.GetAllFormats(formats + 1, dir);
}

size_t ChannelListCopyData::GetDataSize(const wxDataFormat& format) const
{
    if (format != channelListFormat())
        return nameList_.GetDataSize(format);
    // The byte count has no terminator. Size and copy both use the cached text, so GetDataHere()
    // copies exactly the number of bytes announced here.
    return xml().size();
}

bool ChannelListCopyData::GetDataHere(const wxDataFormat& format, void* buffer) const
{
    if (format != channelListFormat())
        return nameList_.GetDataHere(format, buffer);
    if (buffer == nullptr)
        return false;
    const std::string& text = xml();
    std::memcpy(buffer, text.data(), text.size());
    return true;
}

bool ChannelListCopyData::SetData(const wxDataFormat& format, size_t length, const void* buffer)
{
    if (format != channelListFormat()) {
        if (!nameList_.SetData(format, length, buffer))
            return false;
        channels_.clear();
        if (setup_ != nullptr)
            channels_ = channelsNamed(*setup_, nameList_.names());
        return setup_ != nullptr;
    }
    buffer_.clear();
    channels_.clear();
    if (buffer != nullptr && length > 0)
        buffer_.assign(static_cast<const char*>(buffer), length);
    // The received text is now the cached XML, so xml() returns it as it came instead of writing
    // it anew. Null or zero-length data leaves it empty.
    built_ = true;
    if (setup_ != nullptr)
        channels_ = readChannelListXml(*setup_, buffer_);
    return setup_ != nullptr;
}

} // namespace channels
