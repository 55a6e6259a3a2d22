#pragma once
// The display's LED bar as the setup keeps it: one row per LED of the grid
// with its drive channel, flash channel, colour and shift-light limit, the
// bar's brightness and flash rate, and the shift-light operations. Rows are
// copies of the layout's LEDs; every value is read from the store when
// asked and every change is one named undo step.

#include "leds/model/LEDColourModel.h"

#include <setup/displays/LEDLayout.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class Channel;
class SetupItem;
class wxWindow;

namespace channels {
class LEDSetup;
}

namespace leds {

class LEDModel;

// The column kinds, which the columns carry as their ids.
enum LEDColumn : int { kLEDColumnLed = 0, kLEDColumnChannel = 1, kLEDColumnColour = 2, kLEDColumnLimit = 3, kLEDColumnFlashChannel = 4 };

// A colour choice as a cell editor: the window side installs it once.
struct LEDColourEditorRequest {
    wxWindow* parent = nullptr;
    std::shared_ptr<LEDColourModel> colours;
    // The row shown first; -1 for none.
    int current = -1;
    // Several selected LEDs with different colours: no row, the mixed look.
    bool mixed = false;
    long style = 0;
    // Called with the row of each colour the user picks.
    std::function<void(int)> picked;
};
using LEDColourEditor = std::function<wxWindow*(const LEDColourEditorRequest&)>;
void setLEDColourEditor(LEDColourEditor editor);
const LEDColourEditor& ledColourEditor();

// The Colour cell's swatch, drawn by the window side; false leaves the
// renderer's own drawing.
using LEDSwatchPainter = std::function<bool(const LEDColourModel&, int row, zarn::FieldTraitsDrawParams&)>;
void setLEDSwatchPainter(LEDSwatchPainter painter);
const LEDSwatchPainter& ledSwatchPainter();

// A colour value shown by its name in the colour list.
struct LEDColourPropertyPolicy : zarn::PropertyPolicyBase {
    std::shared_ptr<const LEDColourModel> colours;

    zarn::String text(uint16_t value) const;
    // A name not in the list is ignored.
    bool parse(const zarn::String& text, uint16_t& value) const;
    zarn::Variant toVariant(uint16_t value) const { return zarn::Variant(static_cast<unsigned int>(value)); }
    bool fromVariant(const zarn::Variant& variant, uint16_t& value) const;
};

class LEDModelTraits : public zarn::ModelTraits<DisplayLED> {
public:
    static constexpr zarn::ModelFlags kEditable = 7u;
    static constexpr zarn::ModelFlags kReadOnly = 65u;

    void columnLed(Column& column);
    void columnChannel(Column& column);
    void columnColour(Column& column);
    void columnLimit(Column& column);
    void columnFlashChannel(Column& column);

    LEDModel* model = nullptr;
};

class LEDModel : public zarn::VectorModel<DisplayLED, LEDModelTraits> {
public:
    // Without a setup the model has no columns and no rows. A setup without
    // an LED setup: zarn::InternalException "LED setup not created yet.";
    // a grid LED outside the layout's LEDs: std::out_of_range.
    explicit LEDModel(const std::shared_ptr<SetupModel>& setup);
    ~LEDModel() override;
    LEDModel(const LEDModel&) = delete;
    LEDModel& operator=(const LEDModel&) = delete;

    std::shared_ptr<SetupModel> setup() const { return setup_; }
    const std::shared_ptr<LEDColourModel>& colourModel() const noexcept { return colourModel_; }
    zarn::ModelIndex colourRow(uint16_t value) const { return colourModel_->rowOf(value); }
    // The layout of the setup's LED setup; null without one.
    const LEDLayout* layout() const;

    // Done with a cell editor: one the columns keep for reuse is hidden while
    // its row is there; any other is destroyed once the event is handled.
    void releaseEditor(wxWindow* editor, const zarn::ModelIndex& index);

    // The LED gauge item of page 0, looked up again once the held one is gone.
    zarn::RCPtr<SetupItem> ledItem() const;

    // Bar-wide values: 7 and 1 without an LED gauge item.
    uint8_t maxBrightness() const;
    uint8_t minBrightness() const;
    void setMaxBrightness(uint8_t value);
    void setMinBrightness(uint8_t value);
    bool hasFlashRate() const;
    uint16_t flashRate() const;
    void setFlashRate(uint16_t value);

    // Per LED, identified by its index, drive reference and colour flag.
    zarn::GuardedPtr<Channel> channel(const DisplayLED& led) const;
    zarn::GuardedPtr<Channel> flashChannel(const DisplayLED& led) const;
    void setChannel(const DisplayLED& led, const zarn::GuardedPtr<Channel>& channel);
    void setFlashChannel(const DisplayLED& led, const zarn::GuardedPtr<Channel>& channel);
    uint16_t colour(const DisplayLED& led) const;
    void setColour(const DisplayLED& led, uint16_t value);
    zarn::String colourName(const DisplayLED& led) const;
    bool isChannelEditable(const DisplayLED& led) const;
    bool isFlashChannelEditable(const DisplayLED& led) const;
    bool isColourEditable(const DisplayLED& led) const;

    // The "LED Properties" form of the LED, made once per LED index and kept.
    zarn::PropertyModel& defineProperties(const DisplayLED& led);
    // The property of the column kind; null for other kinds.
    zarn::PropertyPtr createProperty(const DisplayLED& led, const LEDModelTraits::Column& column);

    // Shift lights; limits are NaN where there are none.
    bool hasShiftLights() const;
    bool canCalculateShiftLights() const;
    double shiftLightLimit(size_t index) const;
    double firstShiftLightLimit() const { return shiftLightLimit(0); }
    double shiftLightStep() const;
    void setShiftLightLimit(size_t index, double value);
    // Thresholds start + k * step over the shift lights and the uncoloured
    // ones coloured by position, in one step "Calculate shift lights".
    void calculateShiftLights(double start, double step);
    void setShiftLightSource(const zarn::GuardedPtr<Channel>& channel);
    const zarn::RCPtr<SetupItem>& shiftLightSource() const noexcept { return source_; }
    // The LED setup's source, else "EngineSpeed", else "Engine Speed".
    void refreshShiftLightSource();

private:
    friend class LEDModelTraits;

    void appendColumn(void (LEDModelTraits::*declare)(LEDModelTraits::Column&));
    zarn::RCPtr<SetupItem> ledGroupItem(const DisplayLED& led) const;
    zarn::GuardedPtr<Channel> referencedChannel(uint16_t reference) const;
    void setReferencedChannel(uint16_t reference, const zarn::GuardedPtr<Channel>& channel, const char16_t* label,
                              const DisplayLED& led);
    uint8_t brightness(uint16_t vid, uint8_t fallback) const;
    void setBrightness(uint16_t vid, uint8_t value, const char16_t* label);
    bool locked() const;

    std::shared_ptr<SetupModel> setup_;
    mutable zarn::RCPtr<SetupItem> ledItem_;
    std::shared_ptr<LEDColourModel> colourModel_;
    channels::LEDSetup* ledSetup_ = nullptr;
    zarn::RCPtr<SetupItem> source_;
    std::unordered_map<uint16_t, std::unique_ptr<zarn::PropertyModel>> propertyCache_;
    uint16_t colourVid_ = 1034; // VID_FILL_COLOUR
};

// The colour a shift light takes from its place among n: red, orange,
// green, and cyan for the last.
uint16_t shiftLightColour(size_t k, size_t n);

} // namespace leds
