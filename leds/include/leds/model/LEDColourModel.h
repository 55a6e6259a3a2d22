#pragma once
// The colours an LED of the setup's display can show: the display's colour
// list in order, each colour found by the value an LED stores for it, and
// the swatch each is drawn with.

#include <setup/document/SetupModel.h>

#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace leds {

struct LEDColour {
    zarn::String name;
    // The value stored for an LED of this colour.
    uint16_t value = 0;
    uint32_t argb = 0;
    // Taken from a channel at run time: drawn red to green to blue.
    bool isChannel = false;
};

class LEDColourTraits : public zarn::ModelTraits<LEDColour> {
public:
    LEDColourTraits();
};

// One stop of a swatch's gradient.
struct LEDSwatchStop {
    uint32_t argb = 0;
    double position = 0.0;
    // Where the blend towards the next stop is half way; 0.5 is linear.
    double bias = 0.5;
};

class LEDColourModel : public zarn::VectorModel<LEDColour, LEDColourTraits> {
public:
    static constexpr uint32_t kOpaqueBlack = 0xFF000000u;
    static constexpr uint16_t kNoValue = 0xFFFF;

    // Replaces the rows with the colour list of the setup's display; empty
    // without a setup or an LED layout. Keeps no hold on the setup.
    void setSetup(const std::shared_ptr<SetupModel>& setup);
    void addColour(const zarn::String& name, uint16_t value, uint32_t argb, bool isChannel);

    // The first row of the value; the invalid index when there is none.
    zarn::ModelIndex rowOf(uint16_t value) const;
    // The first row of the value; an empty entry when there is none.
    const LEDColour& colourOf(uint16_t value) const;
    // The value of the first row of that name; kNoValue when there is none.
    uint16_t valueOf(const zarn::String& name) const;
    bool isChannelColour(uint16_t value) const;
    // Opaque black outside the list.
    uint32_t argbAt(int row) const;
    uint32_t argbOf(uint16_t value) const;
    // A two-colour list treats every value but 0 as its second colour.
    uint16_t normaliseValue(uint16_t value) const;

    // The stops of the row's swatch, left to right; false outside the list.
    bool swatchOf(int row, std::vector<LEDSwatchStop>& stops) const;

    // A row outside the list gets no editor unless a new-row template
    // stands for it.
    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

private:
    int firstRowOf(uint16_t value) const;
};

// A layout colour (red, green, blue, alpha from the low byte up) as ARGB.
uint32_t argbOfLayoutColour(uint32_t colour) noexcept;

} // namespace leds
