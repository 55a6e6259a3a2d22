#pragma once
// Editors of properties whose value policy is headless (the policies of
// zarn/property and zarn/domain, used by document objects that know no
// window). registerPolicyEditor<T, Policy>() registers, for the property
// classes over T and Policy (plain and wrapped for undo), the editor that
// EditorPolicy<Policy> builds; the domain policies of colours and gauge fonts
// get their editors here.

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/fontenum.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/gui/wx/colours/ColourModelGroup.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/model/Model.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace zarn::gui::wx {

// --- colours of the document ---

// A picker of its own per editor; a picked colour is written as its four
// bytes, the unset colour never.
template <typename P>
ColourPicker* bindColourPicker(P* property, Model* model, wxWindow* parent, const Rgba& value, long style)
{
    auto* picker = new ColourPicker(parent, style);
    if (property->hasSingleValue()) {
        picker->setColour(SmartColour(value));
    } else {
        picker->setColour(SmartColour());
        picker->setHint(multipleValuesText());
    }
    GuardedPtr<P> handle(property);
    GuardedPtr<ColourPicker> control(picker);
    property->valueChanged.connect(picker, [handle, control](const Rgba& current) {
        P* p = handle.get();
        ColourPicker* c = control.get();
        if (p == nullptr || c == nullptr || p->isExpired())
            return;
        if (p->hasSingleValue()) {
            c->setHint(String());
            c->applyColour(SmartColour(current));
        } else {
            c->setColour(SmartColour());
            c->setHint(multipleValuesText());
        }
    });
    picker->colourChanged().connect([handle](const SmartColour& colour) {
        if (isColourSet(colour))
            writeEditedValue(handle, colour.rgba());
    });
    if (model != nullptr) {
        GuardedPtr<Model> owner(model);
        picker->colourChanged().connect([owner](const SmartColour&) {
            if (Model* m = owner.get())
                m->notifySelectionReset();
        });
    }
    return picker;
}

template <typename P>
wxWindow* createPolicyEditor(const ColourPropertyPolicy&, Model* model, P* property, wxWindow* parent,
                             const Rgba& value, long style)
{
    return bindColourPicker(property, model, parent, value, style);
}

// --- gauge fonts ---

// The installed face names, sorted, each once.
const std::vector<String>& installedFontFaces();

// A choice of face: the pick replaces the face and keeps the rest of the font.
// The property's font shows as "face,size".
template <typename P>
ComboBox* bindFontFaceCombo(P* property, wxWindow* parent, long style)
{
    auto* combo = new ComboBox(parent, property->valueText(), installedFontFaces(), style);
    showTextComboValue(*property, *combo);
    connectTextComboUpdater(property, combo);
    GuardedPtr<P> handle(property);
    combo->indexChanged().connect([handle](int index) {
        const std::vector<String>& faces = installedFontFaces();
        P* p = handle.get();
        if (p == nullptr || p->isExpired() || index < 0 || static_cast<size_t>(index) >= faces.size())
            return;
        GaugeFont font = p->value();
        font.faceName = faces[static_cast<size_t>(index)];
        writeEditedValue(handle, font);
    });
    return combo;
}

template <typename P>
wxWindow* createPolicyEditor(const GaugeFontPropertyPolicy&, Model*, P* property, wxWindow* parent, const GaugeFont&,
                             long style)
{
    return bindFontFaceCombo(property, parent, style);
}

// --- registration ---

template <typename Policy>
const Policy& corePolicyOf(const UndoPropertyPolicy<Policy>& policy)
{
    return policy;
}
template <typename Policy>
const Policy& corePolicyOf(const Policy& policy)
{
    return policy;
}

template <typename Base>
wxWindow* buildRegisteredPolicyEditor(Model* model, Property& property, wxWindow* parent, long style)
{
    auto& typed = static_cast<Base&>(property);
    return createPolicyEditor(corePolicyOf(typed.policy()), model, &typed, parent, typed.value(), style);
}

template <typename Base>
bool rebindRegisteredPolicyEditor(Model* model, Property& property, Property* previous, wxWindow* editor)
{
    auto& typed = static_cast<Base&>(property);
    return rebindPolicyEditor(corePolicyOf(typed.policy()), model, &typed, previous, editor);
}

// The rebinder of the class, when its policy's editor can move to another property.
template <typename Base>
constexpr PropertyEditorRebinder registeredPolicyRebinder()
{
    using Core = std::remove_cvref_t<decltype(corePolicyOf(std::declval<const Base&>().policy()))>;
    if constexpr (requires(const Core& core, Base* typed, Property* previous, wxWindow* editor) {
                      rebindPolicyEditor(core, static_cast<Model*>(nullptr), typed, previous, editor);
                  })
        return &rebindRegisteredPolicyEditor<Base>;
    else
        return nullptr;
}

// The properties over T and Policy, undoable or not, build their editors as
// EditorPolicy<Policy> would.
template <typename T, typename Policy>
void registerPolicyEditor()
{
    using Plain = PropertyBase2<IntToType<1>, T, Policy>;
    using Undoable = PropertyBase2<IntToType<1>, T, UndoPropertyPolicy<Policy>>;
    registerPropertyEditor(typeid(Plain), &buildRegisteredPolicyEditor<Plain>, registeredPolicyRebinder<Plain>());
    registerPropertyEditor(typeid(Undoable), &buildRegisteredPolicyEditor<Undoable>,
                           registeredPolicyRebinder<Undoable>());
}

// The editors of the value types and policies zarn itself declares: texts,
// integers of every width, reals, switches, colours and gauge fonts; also
// installs the property error box unless a handler is in place.
void registerCorePolicyEditors();
// A value an editor could not set is reported in an error box with the
// failure's text; while boxes are suppressed the text becomes the
// automation's last error instead. Leaves a handler already installed.
void installPropertyErrorBox();

} // namespace zarn::gui::wx
