#pragma once
// The editor of one graphic selector channel: its name, input channel,
// self-test duration and icon, number of graphics (2 to 255) and the table of
// its entries. Each edit is one named undo step; an edit of a selector whose
// sensor other channels share copies the sensor for this channel first and
// goes on with the copy, so the other channels keep their tables.

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Panel.h"

#include <cstdint>
#include <memory>

class Channel;
class GraphicSelectorModel;
class GraphicSource;
class GraphicSourceInput;
class Setup;
class wxUpdateUIEvent;

namespace channels {
class ChannelPicker;
}

namespace zarn::gui::wx {
class GridHeader;
class Label;
class ModelGrid;
class SpinBox;
class SpinBoxDouble;
class TextEdit;
} // namespace zarn::gui::wx

class GraphicSelectorEditor : public zarn::gui::wx::Panel {
public:
    // The channels the input picker offers: the numeric ones.
    static constexpr uint32_t kInputFilter = 1024;
    static constexpr int kMinimumCount = 2;
    static constexpr int kMaximumCount = 255;

    explicit GraphicSelectorEditor(wxWindow* parent);
    ~GraphicSelectorEditor() override;

    // Unbinds the selector; the input picker offers the setup's channels.
    void setSetup(std::shared_ptr<Setup> setup);
    // Binds the channel's selector; an empty or dead channel leaves the editor empty.
    void setSelector(const zarn::GuardedPtr<Channel>& channel);
    // Several selectors chosen: empty and disabled, "{Multiple}" as the name.
    void setMultiple();
    // The selector's state into the controls.
    void refresh();
    // Everything is enabled exactly while a live selector is bound.
    void updateEnabled();
    // Runs the pending work of the update-UI pass at once.
    void onUpdateUi();

    const zarn::GuardedPtr<Channel>& selector() const noexcept { return channel_; }
    const zarn::GuardedPtr<GraphicSourceInput>& source() const noexcept { return source_; }
    GraphicSelectorModel& model() const noexcept { return *model_; }

    zarn::gui::wx::TextEdit* nameEdit() const noexcept { return name_; }
    channels::ChannelPicker* channelPicker() const noexcept { return input_; }
    zarn::gui::wx::SpinBoxDouble* selfTestDelay() const noexcept { return selfTestDelay_; }
    zarn::gui::wx::SpinBox* selfTestIcon() const noexcept { return selfTestIcon_; }
    zarn::gui::wx::SpinBox* countValue() const noexcept { return count_; }
    zarn::gui::wx::ModelGrid* grid() const noexcept { return grid_; }
    // The headings' grid over the header proxy of the model.
    zarn::gui::wx::GridHeader* header() const noexcept { return header_; }

private:
    void setupGrid();
    void clearModel();
    void followRowColour();
    // The channel's own sensor, the rows following it when it was copied.
    GraphicSourceInput* unshared();
    void onNameChanged(const zarn::String& text);
    void onInputChanged(const zarn::GuardedPtr<Channel>& input);
    void onCountChanged(int count);
    void onSelfTestDelayChanged(double seconds);
    void onSelfTestIconChanged(int index);
    void onUpdateUiEvent(wxUpdateUIEvent& event);

    std::shared_ptr<Setup> setup_;
    zarn::GuardedPtr<Channel> channel_;
    zarn::GuardedPtr<GraphicSourceInput> source_;
    std::unique_ptr<GraphicSelectorModel> model_;
    uint64_t seenChangeCount_ = 0;
    bool updating_ = false;
    bool gridRefreshPending_ = false;

    zarn::gui::wx::Label* nameLabel_ = nullptr;
    zarn::gui::wx::TextEdit* name_ = nullptr;
    zarn::gui::wx::Label* channelLabel_ = nullptr;
    channels::ChannelPicker* input_ = nullptr;
    zarn::gui::wx::Label* selfTestDelayLabel_ = nullptr;
    zarn::gui::wx::SpinBoxDouble* selfTestDelay_ = nullptr;
    zarn::gui::wx::Label* selfTestDelayUnits_ = nullptr;
    zarn::gui::wx::Label* selfTestIconLabel_ = nullptr;
    zarn::gui::wx::SpinBox* selfTestIcon_ = nullptr;
    zarn::gui::wx::Label* countLabel_ = nullptr;
    zarn::gui::wx::SpinBox* count_ = nullptr;
    zarn::gui::wx::ModelGrid* grid_ = nullptr;
    zarn::gui::wx::GridHeader* header_ = nullptr;
};
