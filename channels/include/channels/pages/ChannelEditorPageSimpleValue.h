#pragma once
// The pages of the conversions that need at most one value: the
// differentiator (its time window), the bitmask (its mask) and the
// integrator (nothing to set). One pattern: a heading, at most one labelled
// edit bound to one value of the sensor, and a setChannel that first gives
// the channel the page's sensor kind.

#include <channels/pages/ChannelEditorPage.h>

#include <cstdint>
#include <functional>

class wxBoxSizer;

namespace zarn::gui::wx {
class DoubleEdit;
class IconLabel;
class Label;
class UIntEdit;
} // namespace zarn::gui::wx

namespace channels {

class ChannelEditorPageSimpleValue : public ChannelEditorPage {
public:
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override;

protected:
    ChannelEditorPageSimpleValue(wxWindow* parent, uint16_t sensorTid, const char16_t* heading,
                                 const char* headingHelpId);
    // The row below the heading: the label centred beside the edit.
    void addValueRow(wxWindow* label, wxWindow* edit);
    // In place of the row.
    void addInformation(wxWindow* information);
    // Writes as one step of the label ("%0" the channel's name) while a sensor is held.
    void writeSensor(const char16_t* label, const std::function<void(SetupItem&)>& write);

private:
    uint16_t sensorTid_;
    wxBoxSizer* sizer_ = nullptr;
};

// Conversion type 7: the input differentiated over a time window in seconds.
class ChannelEditorPageDifferential final : public ChannelEditorPageSimpleValue {
public:
    explicit ChannelEditorPageDifferential(wxWindow* parent);
    // The window, 1 when the sensor holds none.
    void update() override;
    zarn::gui::wx::DoubleEdit* windowEdit() const noexcept { return edit_; }

private:
    void onWindowChanged(double seconds);

    zarn::gui::wx::DoubleEdit* edit_ = nullptr;
};

// Conversion type 6: the input's bits masked. The mask is kept in 32 bits;
// a sensor that holds only the older 16-bit mask shows it and is upgraded on
// its first edit.
class ChannelEditorPageBitmask final : public ChannelEditorPageSimpleValue {
public:
    explicit ChannelEditorPageBitmask(wxWindow* parent);
    void update() override;
    zarn::gui::wx::UIntEdit* maskEdit() const noexcept { return edit_; }

private:
    void onMaskChanged(uint64_t mask);

    zarn::gui::wx::UIntEdit* edit_ = nullptr;
};

// Conversion type 19: the input integrated over time; nothing to set.
class ChannelEditorPageIntegrator final : public ChannelEditorPageSimpleValue {
public:
    explicit ChannelEditorPageIntegrator(wxWindow* parent);
    void update() override {}
};

} // namespace channels
