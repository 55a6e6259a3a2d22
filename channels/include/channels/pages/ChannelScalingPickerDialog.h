#pragma once
// A modeless window holding a full channel editor for one CAN-received
// channel, in the restricted conversion-type mode. It has no OK or Cancel:
// every edit is an undo step of the setup and takes effect at once. It is
// destroyed when closed and keeps its size and place between uses.

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

class Channel;

namespace channels {

class ChannelEditor;

class ChannelScalingPickerDialog : public zarn::gui::wx::Dialog {
public:
    static constexpr const char16_t* kGeometryKey = u"ChannelScalingPickerDialog/geometry";
    // The flag word of the editor's channel list: the CAN-received channels.
    static constexpr uint32_t kChannelFilterFlags = 0x10000;

    // The channel's setup must be held by a shared pointer (std::bad_weak_ptr otherwise).
    ChannelScalingPickerDialog(wxWindow* parent, const zarn::GuardedPtr<Channel>& channel, int mode,
                               const zarn::String& title);
    // Saves the geometry.
    ~ChannelScalingPickerDialog() override;

    ChannelEditor* editor() const noexcept { return editor_; }

private:
    ChannelEditor* editor_ = nullptr;
    zarn::SettingsPropertyList settings_;
};

} // namespace channels
