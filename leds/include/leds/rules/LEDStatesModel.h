#pragma once
// The LED pattern of one rule condition: one row per LED that rules may
// drive, with the colour it shows while the condition holds, the channel
// that drives its colour directly, its flash colour and flash period. A
// state child of the condition holds an LED's values; an LED without one is
// not defined and shows the defaults. Every edit goes through the row's
// undoable properties; the pattern's archive form lives here too.

#include <leds/model/LEDColourModel.h>

#include <setup/displays/LEDLayout.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

class SetupItem;
class SetupModel;

namespace zarn {
class ArchiveXmlDoc;
}

namespace leds {

// What a state child stands for where it lacks a value.
struct LEDStateVids {
    uint16_t defaultColour = 0;
    uint16_t defaultFlashColour = 0;
    uint16_t defaultFlashRate = 0;
};

class LEDStatesModel : public zarn::Model, public zarn::ModelEditorFactory, public SetupNodeListener, public LEDStateVids {
public:
    static constexpr int kColourColumn = 0;
    static constexpr int kChannelColumn = 1;
    static constexpr int kFlashColourColumn = 2;
    static constexpr int kFlashRateColumn = 3;
    static constexpr uint16_t kNoLed = 0xFFFF;
    // The reference of the channel that drives the colour directly.
    static constexpr uint16_t kDirectDriveReference = 1;

    // std::bad_weak_ptr when the condition's setup is already gone. Fixed-
    // colour LEDs are brought to their two values on the way.
    explicit LEDStatesModel(zarn::RCPtr<SetupItem> condition);
    ~LEDStatesModel() override;

    const zarn::RCPtr<SetupItem>& condition() const noexcept { return condition_; }
    // Null when the display has no LED layout.
    const LEDLayout* layout() const noexcept { return layout_.get(); }
    const std::shared_ptr<LEDColourModel>& colourModel() const noexcept { return colours_; }

    // The LED number of the row; kNoLed outside the rows.
    uint16_t ledForRow(int row) const;
    // The row of the LED number; -1 when rules do not drive it.
    int rowForLed(uint16_t led) const;
    // "OFF" and "ON" for a fixed-colour LED, else the display's whole list.
    std::shared_ptr<const LEDColourModel> colourModelForRow(int row);

    zarn::String displayText(const zarn::ModelIndex& index) const;
    // "Off" for 0, else the milliseconds.
    static zarn::String formatFlashRate(uint16_t milliseconds);
    // The direct-drive channel's name; empty when none.
    zarn::String channelName(int row) const;
    // The colour of the Colour or Flash Colour cell as ARGB, opaque black for
    // an undefined LED; false for the other cells.
    bool swatchColour(const zarn::ModelIndex& index, uint32_t& argb) const;
    // The colour value the Colour or Flash Colour cell shows (the default
    // for an undefined LED); 0 for the other cells.
    uint16_t colourValue(const zarn::ModelIndex& index) const;

    // The LED's state child; null when it has none.
    zarn::RCPtr<SetupItem> findStateItem(uint16_t led) const;
    // The state child, made (colour 0) when missing, inside the edit's own
    // undo step or else one of its own "Define LED %0"; null for kNoLed.
    zarn::RCPtr<SetupItem> defineStateItem(uint16_t led);

    zarn::PropertyPtr createColourPropertyForRow(int row, uint16_t vid);
    zarn::PropertyPtr createChannelPropertyForRow(int row);
    zarn::PropertyPtr createFlashRatePropertyForRow(int row, uint16_t vid);
    // Colour, channel, flash colour and flash rate, made once per row and
    // kept; null outside the rows.
    zarn::PropertyModel* propertyModelForRow(int row);

    // One "led" element (its "id" and the row's properties) per defined LED;
    // reading defines every LED read and sets those that rules drive.
    void serialize(zarn::ArchiveXmlDoc& archive);

    // zarn::Model
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::String rowHeaderText(int row, const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;

    // zarn::ModelEditorFactory: the cell's property editor.
    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

    // SetupNodeListener: every property re-reads, then every cell is redrawn.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    const DisplayLED* ledRecord(int row) const;
    uint16_t storedValue(uint16_t led, uint16_t vid, uint16_t fallback) const;
    void normaliseFixedColours();

    zarn::RCPtr<SetupItem> condition_;
    std::shared_ptr<SetupModel> setup_;
    std::shared_ptr<const LEDLayout> layout_;
    std::shared_ptr<LEDColourModel> colours_;
    // Two-entry lists of fixed-colour LEDs, by red + green x 256 + blue x 65536.
    std::map<uint32_t, std::shared_ptr<LEDColourModel>> fixedColours_;
    zarn::PropertyPtr editorProperty_;
    std::unordered_map<int, std::unique_ptr<zarn::PropertyModel>> rowProperties_;
};

} // namespace leds
