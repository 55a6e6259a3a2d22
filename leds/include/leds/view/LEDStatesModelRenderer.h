#pragma once
// The LED patterns drawn: the pattern editor's cells with a swatch of the
// colour in front of its name, and the conditions grid's State cells as a
// row of small LED squares, one per LED of the display.

#include <leds/model/LEDColourModel.h>
#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/rules/LEDStatesModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/grid/ColourGridCellRenderer.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"

#include <memory>

class SetupItem;
class wxDC;
class wxRect;

namespace leds {

struct LEDStatesModelRenderPolicy : zarn::gui::wx::BasicGridCellRenderPolicy {
    zarn::GuardedPtr<LEDStatesModel> model;

    // The background, then the Colour and Flash Colour cells' swatch.
    void drawDecoration(zarn::gui::wx::GridCellRenderInfo& info);
    wxSize decorationSize(zarn::gui::wx::GridCellRenderInfo& info) const;
};

class LEDStatesModelRenderer : public zarn::gui::wx::TemplateGridCellRenderer<LEDStatesModelRenderPolicy> {
public:
    explicit LEDStatesModelRenderer(LEDStatesModel* model);
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }
};

// The condition's pattern over the display's LEDs, by LED number: black for
// an LED without a state, its colour, a gradient for a channel-driven colour,
// and for a flashing LED a triangle of its flash colour.
void drawLEDPattern(wxDC& dc, const wxRect& cell, const SetupItem& condition, const LEDLayout& layout,
                    const LEDColourModel& colours);

struct LEDRuleConditionsModelRenderPolicy : zarn::gui::wx::BasicGridCellRenderPolicy {
    zarn::GuardedPtr<LEDRuleConditionsModel> model;
    std::shared_ptr<const LEDLayout> layout;
    std::shared_ptr<LEDColourModel> colours;

    // The background, then the State cell's preview.
    void drawDecoration(zarn::gui::wx::GridCellRenderInfo& info);
};

class LEDRuleConditionsModelRenderer
    : public zarn::gui::wx::TemplateGridCellRenderer<LEDRuleConditionsModelRenderPolicy> {
public:
    // The display's layout and colours are read from the rule's setup.
    explicit LEDRuleConditionsModelRenderer(LEDRuleConditionsModel* model);
    void drawDefault(zarn::gui::wx::GridCellRenderInfo& info) override { draw(info); }
};

} // namespace leds
