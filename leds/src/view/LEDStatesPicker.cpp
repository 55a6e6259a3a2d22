/*
 * Shows a condition's LED pattern as a small preview next to a button that opens the pattern's
 * editor. The preview borrows the layout and colours that LEDRuleConditionsModelRenderer gathers
 * from the model, and hands them to drawLEDPattern. installLEDStatesPicker gives
 * LEDRuleConditionsModel the function that makes such a picker.
 */
#include <leds/view/LEDStatesPicker.h>

#include <leds/view/LEDStatesDialog.h>

#include <setup/document/SetupNode.h>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

namespace leds {

LEDStatesPicker::LEDStatesPicker(wxWindow* parent, const zarn::RCPtr<SetupItem>& condition,
                                 LEDRuleConditionsModel& model, long style)
    : Panel(parent, style | wxTAB_TRAVERSAL | wxNO_BORDER, wxS("LEDStatesPicker")), condition_(condition),
      model_(&model), preview_(&model)
{
    button_ = new zarn::gui::wx::Button(this, zarn::String(u"..."), 0, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The preview is painted in the room left of the button.
    sizer->AddStretchSpacer(1);
    sizer->Add(button_, 0, wxEXPAND | wxALL, zarn::gui::wx::standardSpacing());
    SetSizer(sizer);
    setPaintCallback(this, &LEDStatesPicker::paintPreview);
    model.selectionChanged.connect(this, [this](const zarn::ModelSelection&, const zarn::Model*) { Refresh(); });
    zarn::AssignHelpId(zarn::gui::wx::HelpIdRegistry::instance().find("LEDStatesPicker/button"), button_);
    button_->clicked().connect(this, [this] { openEditor(); });
}

// An editor maker set on the model takes precedence over makeLEDPatternEditor. Null comes back
// when the model is gone, the condition is missing or no longer valid, or no editor was made.
wxWindow* LEDStatesPicker::openEditor()
{
    LEDRuleConditionsModel* model = model_.get();
    if (model == nullptr || !condition_ || !condition_->isValid())
        return nullptr;
    wxWindow* editor = model->statesEditor ? model->statesEditor(this, condition_) : makeLEDPatternEditor(this, condition_);
    if (editor != nullptr)
        editor->Show();
    return editor;
}

void LEDStatesPicker::paintPreview(void* self, wxDC& dc)
{
    auto& picker = *static_cast<LEDStatesPicker*>(self);
    // Cleared before the checks, so that no old pattern stays behind when there is nothing to
    // draw.
    dc.Clear();
    const LEDRuleConditionsModelRenderPolicy& policy = picker.preview_.policy();
    if (!policy.layout || !picker.condition_ || !picker.condition_->isValid())
        return;
    wxRect area = picker.GetClientRect();
    // With the button at x = 170, the pattern gets 170 pixels less 2 on each side, 166. A button
    // still at 0 leaves no width, and drawLEDPattern then draws nothing.
    area.width = std::max(0, picker.button_->GetPosition().x - area.x);
    area.Deflate(2, 2);
    drawLEDPattern(dc, area, *picker.condition_, *policy.layout, *policy.colours);
}

void installLEDStatesPicker()
{
    LEDRuleConditionsModel::setStatesPickerMaker(
        [](wxWindow* parent, const zarn::RCPtr<SetupItem>& condition, LEDRuleConditionsModel& model, long style) -> wxWindow* {
            // The parent window owns the picker, as with any wxWidgets child.
            return new LEDStatesPicker(parent, condition, model, style);
        });
}

} // namespace leds
