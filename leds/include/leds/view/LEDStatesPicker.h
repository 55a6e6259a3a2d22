#pragma once
// The editor of a rule condition's "LEDs": the pattern's preview with a
// "..." button that opens the LED pattern editor.

#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/view/LEDStatesModelRenderer.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/Panel.h"

class SetupItem;

namespace zarn::gui::wx {
class Button;
}

namespace leds {

class LEDStatesPicker : public zarn::gui::wx::Panel {
public:
    LEDStatesPicker(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition, LEDRuleConditionsModel& model,
                    long style);

    zarn::gui::wx::Button* button() const noexcept { return button_; }
    // The rule dialog's pattern editor when it set one, else the LED pattern
    // editor itself; shown without blocking. Null when neither can open.
    wxWindow* openEditor();

private:
    static void paintPreview(void* self, wxDC& dc);

    zarn::gui::wx::Button* button_ = nullptr;
    zarn::RCPtr<SetupItem> condition_;
    zarn::GuardedPtr<LEDRuleConditionsModel> model_;
    LEDRuleConditionsModelRenderer preview_;
};

// Gives the conditions' State cells and "LEDs" property this picker. Once,
// at start-up.
void installLEDStatesPicker();

} // namespace leds
