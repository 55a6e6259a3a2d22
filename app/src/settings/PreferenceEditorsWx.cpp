/*
 * Builds the two wxWidgets controls behind the preference editors and installs a maker that picks
 * one by whether texts were given. Both controls hold the property through a guarded handle that
 * their event handlers test before each write, because a control may outlive its property.
 */
#include "settings/PreferenceEditorsWx.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/textctrl.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/StringWx.h"

#include "settings/PreferenceEditors.h"

namespace vantic::settings {

namespace {

wxWindow* makePreferenceChoice(zarn::Property& property, const std::vector<zarn::String>& texts, wxWindow* parent,
                               long style)
{
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, style);
    for (const zarn::String& text : texts)
        choice->Append(zarn::gui::wx::toWx(text));
    const auto current = std::find(texts.begin(), texts.end(), property.valueText());
    // A current text that is not in the list leaves the control without a selection.
    choice->SetSelection(current == texts.end() ? wxNOT_FOUND : static_cast<int>(current - texts.begin()));
    zarn::GuardedPtr<zarn::Property> handle(&property);
    // The texts are captured by copy: the caller's vector may be a local that is gone by the time
    // the user chooses.
    choice->Bind(wxEVT_CHOICE, [handle, texts](wxCommandEvent& event) {
        const int index = event.GetSelection();
        // The sign is tested before the cast, since wxNOT_FOUND (-1) would turn into a huge
        // size_t.
        if (zarn::Property* target = handle.get(); target != nullptr && index >= 0 &&
                                                   static_cast<size_t>(index) < texts.size())
            target->setValueText(texts[static_cast<size_t>(index)]);
    });
    return choice;
}

wxWindow* makePreferenceText(zarn::Property& property, wxWindow* parent, long style)
{
    // Without wxTE_PROCESS_ENTER the control sends no wxEVT_TEXT_ENTER, and Enter would not apply
    // the text.
    auto* text = new wxTextCtrl(parent, wxID_ANY, zarn::gui::wx::toWx(property.valueText()), wxDefaultPosition,
                                wxDefaultSize, style | wxTE_PROCESS_ENTER);
    zarn::GuardedPtr<zarn::Property> handle(&property);
    const auto apply = [handle, text] {
        if (zarn::Property* target = handle.get()) {
            target->setValueText(zarn::gui::wx::fromWx(text->GetValue()));
            // A text the property refused shows the value it kept.
            text->ChangeValue(zarn::gui::wx::toWx(target->valueText()));
        }
    };
    text->Bind(wxEVT_TEXT_ENTER, [apply](wxCommandEvent&) { apply(); });
    text->Bind(wxEVT_KILL_FOCUS, [apply](wxFocusEvent& event) {
        apply();
        // wxWidgets needs focus events skipped so that the native control handles them too.
        event.Skip();
    });
    return text;
}

} // namespace

void installPreferenceEditors()
{
    setPreferenceEditorMaker([](zarn::Property& property, const std::vector<zarn::String>& texts, wxWindow* parent,
                                long style) -> wxWindow* {
        if (parent == nullptr)
            return nullptr;
        return texts.empty() ? makePreferenceText(property, parent, style)
                             : makePreferenceChoice(property, texts, parent, style);
    });
}

} // namespace vantic::settings
