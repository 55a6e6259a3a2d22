#pragma once
// Channels on the clipboard or in a drag: the channel list's own format, an
// XML channel list resolved against the setup when the data is set. The
// channel-name list formats that the analysis program shares are not offered
// yet: the data has the one format.

#include <channels/lists/ChannelListXml.h>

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
    // name-list format.
    static bool isSupported(const wxDataObject& offered);
    static bool isSupportedFormat(const wxDataFormat& format);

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
    mutable std::string buffer_;
    mutable bool built_ = false;
};

} // namespace channels
