#pragma once
// The page of an audio control channel (conversion type 24), which sets the
// display's volume from its input: the control type (Up/Down or Absolute)
// and, for Up/Down, the repeat rate. Both live on the channel's own item,
// not on its sensor. Showing the page writes the values it shows, so that a
// new audio control channel gets its defaults in the conversion's step.

#include <channels/pages/ChannelEditorPage.h>

#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/values/DataBoundComboBox.h"

#include <cstdint>
#include <optional>

namespace zarn::gui::wx {
class Label;
class UIntEdit;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageAudioControl final : public ChannelEditorPage {
public:
    enum ControlType : int32_t { UpDown = 0, Absolute = 1 };
    static constexpr uint16_t kDefaultRepeatRateMs = 500;

    explicit ChannelEditorPageAudioControl(wxWindow* parent);

    // One step "Set Channel type to Audio Control": the sensor kind, then the
    // values shown.
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;
    // The stored type and repeat rate, the defaults when absent; the repeat
    // rate is for Up/Down only.
    void update() override;

    using TypeList = zarn::gui::wx::DataBoundComboBox<unsigned int>;
    TypeList* typeList() const noexcept { return typeList_; }
    zarn::gui::wx::UIntEdit* repeatRateEdit() const noexcept { return repeatRate_; }
    zarn::gui::wx::Label* repeatRateLabel() const noexcept { return repeatRateLabel_; }

private:
    // Writes the type shown and the repeat rate typed, else the one shown.
    void onOptionsChanged(std::optional<uint64_t> typedRepeatRate = std::nullopt);

    VidProperty<VID_TYPE, int32_t> type_{UpDown};
    VidProperty<VID_MILLISECS, uint16_t> repeatRateMs_{kDefaultRepeatRateMs};
    TypeList* typeList_ = nullptr;
    zarn::gui::wx::Label* repeatRateLabel_ = nullptr;
    zarn::gui::wx::UIntEdit* repeatRate_ = nullptr;
};

} // namespace channels
