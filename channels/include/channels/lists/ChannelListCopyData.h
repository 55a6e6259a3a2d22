#pragma once
// Channels on the clipboard or in a drag: the channel list's own format, an
// XML channel list resolved against the setup when the data is set, and the
// channel-name list formats that the analysis program shares (the names of
// the channels), whose names are looked up among the setup's channels.

#include <channels/lists/ChannelListXml.h>
#include <channels/lists/NameListClipboardData.h>

#include "zarn/base/GuardedObject.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dataobj.h>

class Channel;
class Setup;

namespace channels {

class ChannelListCopyData : public wxDataObject {
public:
    // The setup is not owned: the data resolves names against it when set.
    explicit ChannelListCopyData(Setup* setup);
    ~ChannelListCopyData() override;

    // Registered under "{701A77D5-9905-4626-9EF5-C30B40226F0C}".
    static const wxDataFormat& channelListFormat();
    // The drop test: the offered data has the channel-list format or a
    // name-list format (private or text).
    static bool isSupported(const wxDataObject& offered);
    static bool isSupportedFormat(const wxDataFormat& format);
    // The format a drop of the offered data is read in: the channel list's,
    // else the private name list's, else text; an invalid format for none.
    static wxDataFormat dropFormat(const wxDataObject& offered);

    const std::vector<zarn::GuardedPtr<Channel>>& channels() const noexcept { return channels_; }
    void setChannels(std::vector<zarn::GuardedPtr<Channel>> channels);

    // wxDataObject
    wxDataFormat GetPreferredFormat(Direction dir = Get) const override;
    size_t GetFormatCount(Direction dir = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction dir = Get) const override;
    size_t GetDataSize(const wxDataFormat& format) const override;
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override;
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override;

private:
    const std::string& xml() const;

    Setup* setup_;
    std::vector<zarn::GuardedPtr<Channel>> channels_;
    // Every format but the channel list's own is this one's.
    NameListClipboardData nameList_;
    mutable std::string buffer_;
    mutable bool built_ = false;
};

} // namespace channels
