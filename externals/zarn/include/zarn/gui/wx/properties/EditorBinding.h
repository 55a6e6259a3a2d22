#pragma once
// Editors of typed properties: each builder makes one value control, shows the
// property's value (or the mixed look when the selected objects disagree) and
// wires two one-way bindings, property to control (the updater) and control to
// property (the writer). Both hold guarded handles only, so an editor that
// outlives its property, or a property that outlives its editor, does nothing.
// The writer goes through the property's apply step, which compares first:
// the echo of an updater and a pick of the value already held record nothing.
// Colour pickers bind in colours/ColourProperty.h.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/combo/ComboBoxSupport.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileBrowseEdit.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/text/UIntEditWithHexOption.h"
#include "zarn/gui/wx/text/Validator.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/values/EditValue.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/gui/wx/values/SpinKnobEdit.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/RealPropertyEditorTarget.h"
#include "zarn/property/StringPropertyPolicy.h"

class wxWindow;

namespace zarn {
class Model;
}

namespace zarn::gui::wx {

// The mixed look: empty text with the hint "{Multiple}".
void showMultipleLook(ComboBox& combo);
// A spin box cannot hold an empty text: it shows "?", which names no value.
void showMultipleLook(SpinBox& spin);
void showMultipleLook(AbstractKnobEdit& knob);

// The writer: nothing for a property that died or expired; otherwise the
// apply step, which compares with the stored value before it writes.
template <typename P, typename T>
bool writeEditedValue(const GuardedPtr<P>& handle, const T& value)
{
    P* property = handle.get();
    if (property == nullptr || property->isExpired())
        return false;
    return property->assign(value);
}

// A value of a wider signal brought into the property's integer type: clamped,
// never wrapped, so 70000 on a 16-bit property is its maximum, not 4464.
template <typename T, typename Wide>
T cutToProperty(Wide value)
{
    using L = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<Wide>) {
        const int64_t v = static_cast<int64_t>(value);
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(std::clamp<int64_t>(v, L::min(), L::max()));
        else
            return v < 0 ? T{0} : static_cast<T>(std::min<uint64_t>(static_cast<uint64_t>(v), L::max()));
    } else {
        const uint64_t v = static_cast<uint64_t>(value);
        if constexpr (std::is_signed_v<T>)
            return static_cast<T>(std::min<uint64_t>(v, static_cast<uint64_t>(L::max())));
        else
            return static_cast<T>(std::min<uint64_t>(v, L::max()));
    }
}

// --- moving an editor to another property of its kind ---
// Writers are connected with their property as the receiver, so that a
// binding can be taken off its control again.

// Takes the control off the property it was bound to: that property's
// updater and the control's writer to it. False when previous is of another
// class; a previous that died took its updater along, and its writer no
// longer runs.
template <typename P, typename Control, typename WriteSignal>
bool releaseEditorBinding(Property* previous, Control& control, const WriteSignal& writes)
{
    if (previous == nullptr)
        return true;
    P* old = dynamic_cast<P*>(previous);
    if (old == nullptr)
        return false;
    old->valueChanged.disconnectReceiver(&control);
    writes.disconnectReceiver(old);
    return true;
}

// The editor when it is exactly of the class a builder makes, else null.
template <typename Control>
Control* editorOfClass(wxWindow* editor)
{
    return editor != nullptr && typeid(*editor) == typeid(Control) ? static_cast<Control*>(editor) : nullptr;
}

// --- combo boxes over enumerations and choice lists ---

// The mixed look, the updater and the writer of a combo box over values.
template <typename T, typename P>
DataBoundComboBox<T>* wireValueCombo(P* property, DataBoundComboBox<T>* combo)
{
    GuardedPtr<P> handle(property);
    GuardedPtr<DataBoundComboBox<T>> control(combo);
    if (!property->hasSingleValue())
        showMultipleLook(*combo);
    property->valueChanged.connect(combo, [handle, control](const T& current) {
        P* p = handle.get();
        DataBoundComboBox<T>* c = control.get();
        if (p == nullptr || c == nullptr)
            return;
        if (!p->hasSingleValue())
            showMultipleLook(*c);
        else if (!c->setValue(current))
            c->setText(String());  // a value outside the list names no entry
    });
    combo->valueChanged.connect([handle](const T& picked) { writeEditedValue(handle, picked); });
    return combo;
}

// The combo of an enumeration, filled from its name table.
template <typename E, typename P>
DataBoundComboBox<E>* bindEnumCombo(P* property, wxWindow* parent, const E& value, long style)
{
    return wireValueCombo(property, new DataBoundComboBox<E>(parent, value, style));
}

// The combo of a policy's own (label, value) list, in list order.
template <typename T, typename P>
DataBoundComboBox<T>* bindChoiceCombo(const ChoicePolicy<T>& policy, P* property, wxWindow* parent, const T& value,
                                      long style)
{
    auto* combo = new DataBoundComboBox<T>(parent, style);
    for (const auto& [label, choice] : policy.choices)
        combo->append(label, choice);
    if (!combo->setValue(value))
        combo->setText(String());
    return wireValueCombo(property, combo);
}

// "No" and "Yes", in that order, cycling on a double click. It does not follow
// later changes of the property until it is built again.
ComboBox* makeYesNoCombo(wxWindow* parent, bool value, long style);

template <typename P>
ComboBox* bindYesNoCombo(P* property, wxWindow* parent, bool value, long style)
{
    ComboBox* combo = makeYesNoCombo(parent, value, style);
    if (!property->hasSingleValue())
        showMultipleLook(*combo);
    GuardedPtr<P> handle(property);
    // The entry, not its translated text, names the value.
    combo->indexChanged().connect([handle](int index) {
        if (index >= 0)
            writeEditedValue(handle, index == 1);
    });
    return combo;
}


// --- check boxes ---

template <typename P>
void wireCheckBox(P* property, CheckBox* check);

// A three-state check box labelled with the property's label: checked as the
// value, the undetermined state while the selected objects disagree.
template <typename P>
CheckBox* bindCheckBox(P* property, wxWindow* parent, bool value, long style)
{
    auto* check = new CheckBox(parent, property->label(), style | wxCHK_3STATE);
    if (property->hasSingleValue())
        check->SetValue(value);
    else
        check->Set3StateValue(wxCHK_UNDETERMINED);
    wireCheckBox(property, check);
    return check;
}

template <typename P>
bool rebindCheckBox(P* property, Property* previous, wxWindow* editor)
{
    auto* check = editorOfClass<CheckBox>(editor);
    if (check == nullptr || !releaseEditorBinding<P>(previous, *check, check->clicked))
        return false;
    if (check->GetLabel() != toWx(property->label()))
        check->SetLabel(toWx(property->label()));
    if (property->hasSingleValue())
        check->SetValue(property->value());
    else
        check->Set3StateValue(wxCHK_UNDETERMINED);
    wireCheckBox(property, check);
    return true;
}

template <typename P>
void wireCheckBox(P* property, CheckBox* check)
{
    GuardedPtr<P> handle(property);
    GuardedPtr<CheckBox> control(check);
    check->clicked.connect(property, [handle](bool on) { writeEditedValue(handle, on); });
    property->valueChanged.connect(check, [handle, control](bool current) {
        P* p = handle.get();
        CheckBox* c = control.get();
        if (p == nullptr || c == nullptr)
            return;
        if (p->hasSingleValue())
            c->SetValue(current);
        else
            c->Set3StateValue(wxCHK_UNDETERMINED);
    });
}

// --- text edits ---

// Shows the property's text in the edit: replaced only when it differs, and
// selected whole in an editable edit; the mixed look while the objects
// disagree ("{Multiple}" in a read-only edit, empty in an editable one).
template <typename P>
void refreshTextEdit(P& property, TextEdit& edit)
{
    if (property.hasSingleValue()) {
        const String text = property.valueText();
        if (edit.text() != text)
            edit.ChangeValue(toWx(text));
        if (edit.IsEditable())
            selectWholeWhileFocused(edit);
    } else if (edit.IsEditable()) {
        edit.showMultiple();
    } else {
        edit.ChangeValue(toWx(multipleValuesText()));
    }
}

template <typename P>
void connectTextEditUpdater(P* property, TextEdit* edit)
{
    GuardedPtr<P> handle(property);
    GuardedPtr<TextEdit> control(edit);
    property->valueChanged.connect(edit, [handle, control] {
        P* p = handle.get();
        TextEdit* c = control.get();
        if (p != nullptr && c != nullptr && !p->isExpired())
            refreshTextEdit(*p, *c);
    });
}

template <typename P>
void wireTextEdit(P* property, TextEdit* edit);

// Free text: each committed change of the text is one write.
template <typename P>
TextEdit* bindTextEdit(P* property, wxWindow* parent, const String& value, long style)
{
    auto* edit = new TextEdit(parent, value, style);
    if (!property->hasSingleValue())
        edit->showMultiple();
    wireTextEdit(property, edit);
    return edit;
}

template <typename P>
void wireTextEdit(P* property, TextEdit* edit)
{
    connectTextEditUpdater(property, edit);
    GuardedPtr<P> handle(property);
    edit->valueChanged.connect(property, [handle](const String& text) { writeEditedValue(handle, text); });
}

template <typename P>
bool rebindTextEdit(P* property, Property* previous, wxWindow* editor)
{
    auto* edit = editorOfClass<TextEdit>(editor);
    if (edit == nullptr || !releaseEditorBinding<P>(previous, *edit, edit->valueChanged))
        return false;
    edit->ChangeValue(toWx(property->valueText()));
    if (property->hasSingleValue())
        edit->SetHint(wxString());
    else
        edit->showMultiple();
    wireTextEdit(property, edit);
    return true;
}

// A text that is shown and never written: a bold, read-only edit in a panel
// on the parent's background, in and out of grid cells alike.
TextEdit* makeReadOnlyTextPanel(wxWindow* parent, const String& text);

template <typename P>
wxWindow* bindReadOnlyText(P* property, wxWindow* parent, const String& value)
{
    TextEdit* edit = makeReadOnlyTextPanel(parent, value);
    if (!property->hasSingleValue())
        refreshTextEdit(*property, *edit);
    connectTextEditUpdater(property, edit);
    return edit->GetParent();
}

// --- string maps ---

// A combo that shows the property's value text: the text while the objects
// agree, the mixed look while they do not.
template <typename P>
void showTextComboValue(P& property, ComboBox& combo)
{
    if (property.hasSingleValue())
        combo.setText(property.valueText());
    else
        showMultipleLook(combo);
}

template <typename P>
void connectTextComboUpdater(P* property, ComboBox* combo)
{
    GuardedPtr<P> handle(property);
    GuardedPtr<ComboBox> control(combo);
    property->valueChanged.connect(combo, [handle, control] {
        P* p = handle.get();
        ComboBox* c = control.get();
        if (p != nullptr && c != nullptr && !p->isExpired())
            showTextComboValue(*p, *c);
    });
}

// A stored key chosen through its display text, from (key, display) pairs in
// their order. Only a chosen entry writes: the mixed look and the texts the
// program shows name no key.
template <typename P, typename Entries>
ComboBox* bindStringMapCombo(const Entries& entries, P* property, wxWindow* parent, long style)
{
    std::vector<String> displays;
    std::vector<String> keys;
    for (const auto& [key, display] : entries) {
        keys.push_back(key);
        displays.push_back(display);
    }
    auto* combo = new ComboBox(parent, property->valueText(), displays, style);
    // A fixed list of choices opens whole (where the screen has the room).
    combo->setShownRows(static_cast<int>(displays.size()));
    showTextComboValue(*property, *combo);
    connectTextComboUpdater(property, combo);
    GuardedPtr<P> handle(property);
    GuardedPtr<ComboBox> control(combo);
    combo->indexChanged().connect([handle, keys](int index) {
        if (index >= 0 && static_cast<size_t>(index) < keys.size())
            writeEditedValue(handle, keys[static_cast<size_t>(index)]);
    });
    // Enter writes the key of a typed display text; a text that is no entry
    // is refused with the list and the stored value shows again. The mixed
    // look's empty text names nothing.
    combo->activated().connect([handle, control, displays, keys] {
        P* p = handle.get();
        ComboBox* c = control.get();
        if (p == nullptr || c == nullptr || p->isExpired())
            return;
        const String typed = c->text();
        const auto listed = std::find(displays.begin(), displays.end(), typed);
        if (listed != displays.end()) {
            writeEditedValue(handle, keys[static_cast<size_t>(listed - displays.begin())]);
        } else if (!typed.empty() || p->hasSingleValue()) {
            showExceptionMessage(PropertyError::noSuchChoice(typed, displays));
            if (P* still = handle.get(); still != nullptr && control)
                showTextComboValue(*still, *control.get());
        }
        if (ComboBox* still = control.get())
            navigateFrom(*still, true);
    });
    return combo;
}

// --- file paths ---

// A file browse edit whose dialog the caller configured. The property's
// changes show as the path; a path browsed, dropped or typed and committed is
// one write.
template <typename P>
FileBrowseEdit* bindFileBrowseEdit(const FileDialogOptions& dialog, P* property, wxWindow* parent,
                                   const String& value)
{
    auto* edit = new FileBrowseEdit(parent, u"...");
    edit->options.message = dialog.message;
    edit->options.directory = dialog.directory;
    edit->options.filter = dialog.filter;
    edit->options.wildcard = dialog.wildcard;
    edit->options.style = dialog.style;
    edit->setPath(value);
    if (!property->hasSingleValue())
        edit->showMultiple();
    GuardedPtr<P> handle(property);
    GuardedPtr<FileBrowseEdit> control(edit);
    property->valueChanged.connect(edit, [handle, control] {
        P* p = handle.get();
        FileBrowseEdit* c = control.get();
        if (p == nullptr || c == nullptr || p->isExpired())
            return;
        if (p->hasSingleValue())
            c->setPath(p->valueText());
        else
            c->showMultiple();
    });
    edit->edit().valueChanged.connect([handle](const String& text) { writeEditedValue(handle, text); });
    return edit;
}

// --- number edits ---

// A signed or unsigned integer edit in the policy's base; with the policy's
// hexadecimal option, the edit with its "hex" box.
template <typename P, typename T>
wxWindow* bindIntEdit(const IntPolicyBase& policy, bool hexOption, P* property, wxWindow* parent, const T& value,
                      long style)
{
    GuardedPtr<P> handle(property);
    const bool single = property->hasSingleValue();
    if constexpr (std::is_unsigned_v<T>) {
        if (hexOption) {
            auto* edit = new UIntEditWithHexOption(parent, value, policy.editorStyle);
            GuardedPtr<UIntEditWithHexOption> control(edit);
            if (!single)
                edit->edit().showMultiple();
            selectWholeWhileFocused(edit->edit());
            edit->valueChanged.connect([handle](uint64_t v) { writeEditedValue(handle, cutToProperty<T>(v)); });
            property->valueChanged.connect(edit, [handle, control] {
                P* p = handle.get();
                UIntEditWithHexOption* c = control.get();
                if (p == nullptr || c == nullptr || p->isExpired())
                    return;
                if (p->hasSingleValue())
                    c->setValue(p->value());
                else
                    c->edit().showMultiple();
            });
            return edit;
        }
    }
    using Edit = std::conditional_t<std::is_unsigned_v<T>, UIntEdit, IntEdit>;
    using Wide = std::conditional_t<std::is_unsigned_v<T>, uint64_t, int64_t>;
    auto* edit = new Edit(parent, static_cast<Wide>(value), policy.base, style);
    GuardedPtr<Edit> control(edit);
    if (style == kEditorBorderNone)
        edit->updateInsets();
    if (!single)
        edit->showMultiple();
    selectWholeWhileFocused(*edit);
    edit->valueChanged.connect([handle](Wide v) { writeEditedValue(handle, cutToProperty<T>(v)); });
    // The value is read again: a multi-property signals its first member's.
    property->valueChanged.connect(edit, [handle, control] {
        P* p = handle.get();
        Edit* c = control.get();
        if (p == nullptr || c == nullptr || p->isExpired())
            return;
        if (p->hasSingleValue())
            c->setValue(static_cast<Wide>(p->value()));
        else
            c->showMultiple();
    });
    return edit;
}

// A spin box between the policy's bounds; in a grid cell a panel holding it
// inset two pixels from the left and top.
template <typename P, typename T>
SpinBox* bindSpinBox(const BoundedIntPolicy& policy, P* property, wxWindow* parent, const T& value, long style)
{
    const int low = static_cast<int>(std::clamp<int64_t>(policy.minimum, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    const int high = static_cast<int>(std::clamp<int64_t>(policy.maximum, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
    auto* spin = new SpinBox(parent, low, high, static_cast<int>(value), style);
    if (spin->edit() != nullptr)
        selectWholeWhileFocused(*spin->edit());
    GuardedPtr<P> handle(property);
    GuardedPtr<SpinBox> control(spin);
    spin->valueChanged.connect([handle](int v) { writeEditedValue(handle, cutToProperty<T>(v)); });
    if (!property->hasSingleValue())
        showMultipleLook(*spin);
    // Always the signalled value: a spin box has no look of its own for a mix.
    property->valueChanged.connect(spin, [control](const T& current) {
        if (SpinBox* c = control.get())
            c->setValue(static_cast<int>(current));
    });
    return spin;
}
wxWindow* spinBoxCellPanel(wxWindow* parent);
void placeInSpinBoxCell(wxWindow* panel, SpinBox* spin);

template <typename P, typename T>
wxWindow* bindBoundedIntEditor(const BoundedIntPolicy& policy, P* property, wxWindow* parent, const T& value,
                               long style)
{
    if (style != kEditorBorderNone)
        return bindSpinBox(policy, property, parent, value, style);
    wxWindow* panel = spinBoxCellPanel(parent);
    placeInSpinBoxCell(panel, bindSpinBox(policy, property, panel, value, kEditorBorderNone));
    return panel;
}

template <typename P>
void wireDoubleEdit(P* property, DoubleEdit* edit);

// A real number edit: empty text for NaN when the policy allows it.
template <typename P>
DoubleEdit* bindDoubleEdit(const RealPropertyPolicy& policy, P* property, wxWindow* parent, double value, long style,
                           std::function<Buddyable::Range()> rangeProvider = {})
{
    auto* edit = new DoubleEdit(parent, 0.0, style | 0x0400 /* wxTE_PROCESS_ENTER */);
    edit->setAllowEmpty(policy.allowEmpty);
    edit->setValue(value);
    if (!property->hasSingleValue())
        edit->showMultiple();
    edit->updateInsets();
    if (rangeProvider)
        edit->rangeProvider = std::move(rangeProvider);
    edit->setDisplayDecimals(policy.maxDecimals);
    wireDoubleEdit(property, edit);
    return edit;
}

// Only an edit made without a range of its own moves: its range came with it.
template <typename P>
bool rebindDoubleEdit(const RealPropertyPolicy& policy, P* property, Property* previous, wxWindow* editor)
{
    auto* edit = editorOfClass<DoubleEdit>(editor);
    if (edit == nullptr || edit->rangeProvider || policy.hasKnob() ||
        !releaseEditorBinding<P>(previous, *edit, edit->valueChanged))
        return false;
    edit->setDisplayDecimals(policy.maxDecimals);
    edit->setAllowEmpty(policy.allowEmpty);
    edit->setValue(property->value());
    if (property->hasSingleValue())
        edit->SetHint(wxString());
    else
        edit->showMultiple();
    wireDoubleEdit(property, edit);
    return true;
}

template <typename P>
void wireDoubleEdit(P* property, DoubleEdit* edit)
{
    GuardedPtr<P> handle(property);
    GuardedPtr<DoubleEdit> control(edit);
    edit->valueChanged.connect(property, [handle](double v) { writeEditedValue(handle, v); });
    property->valueChanged.connect(edit, [handle, control] {
        P* p = handle.get();
        DoubleEdit* c = control.get();
        if (p == nullptr || c == nullptr)
            return;
        if (p->hasSingleValue())
            c->setText(toWx(p->valueText()));
        else
            c->showMultiple();
    });
}

// The knob edit's value target over a real property.
template <typename P>
class RealPropertyKnobValue : public EditValue {
public:
    RealPropertyKnobValue(P* property, double minimum, double range, int digits)
        : target_(property, minimum, range, digits)
    {
    }
    void setText(const String& text) override { target_.setText(text); }
    void setPosition(double position) override { target_.setPosition(position); }
    void setValue(double value) override { target_.setValue(value); }
    String text() const override { return target_.text(); }
    double position() const override { return target_.position(); }
    double value() const override { return target_.value(); }
    void step(int steps) override { target_.step(steps); }
    Range range() const override
    {
        const KnobRange r = target_.rangeAndStep();
        return Range{r.minimum, r.maximum, r.step};
    }

private:
    RealPropertyEditorTarget<P> target_;
};

// A knob edit over [knobMinimum, knobMinimum + knobRange]; null when the
// policy's range spans no knob (zero, negative, infinite or NaN).
template <typename P>
SpinKnobEdit* bindKnobEdit(const RealPropertyPolicy& policy, P* property, wxWindow* parent, double value, long style)
{
    if (!policy.hasKnob())
        return nullptr;
    auto* knob = new SpinKnobEdit(parent, 0, style);
    knob->setMinimum(policy.knobMinimum);
    knob->setRange(policy.knobRange);
    knob->setTarget(RCPtr<EditValue>(
        new RealPropertyKnobValue<P>(property, policy.knobMinimum, policy.knobRange, policy.maxDecimals)));
    GuardedPtr<P> handle(property);
    GuardedPtr<SpinKnobEdit> control(knob);
    if (property->hasSingleValue())
        knob->setValue(value);
    else
        showMultipleLook(*knob);
    knob->setValidator(RCPtr<Validator>(new DoubleValidator()));
    property->valueChanged.connect(knob, [handle, control](double current) {
        P* p = handle.get();
        SpinKnobEdit* c = control.get();
        if (p == nullptr || c == nullptr)
            return;
        if (p->hasSingleValue())
            c->setValue(current);
        else
            showMultipleLook(*c);
    });
    return knob;
}

template <typename P>
wxWindow* bindRealEditor(const RealPropertyPolicy& policy, P* property, wxWindow* parent, double value, long style)
{
    if (SpinKnobEdit* knob = bindKnobEdit(policy, property, parent, value, style))
        return knob;
    return bindDoubleEdit(policy, property, parent, value, style);
}

// --- CAN identifiers ---

template <typename P>
CanIdEdit* bindCanIdEdit(P* property, wxWindow* parent, CanId value, long style,
                         const CanIdEdit::Options& options = CanIdEdit::Options::fromUserSettings())
{
    auto* edit = new CanIdEdit(parent, value, options, style);
    if (!property->hasSingleValue())
        edit->showMultiple();
    GuardedPtr<P> handle(property);
    edit->valueChanged.connect([handle](CanId id) { writeEditedValue(handle, id); });
    return edit;
}

// --- the editor each value policy builds ---

template <typename P>
wxWindow* createPolicyEditor(const YesNoPolicy&, Model*, P* property, wxWindow* parent, const bool& value, long style)
{
    return bindYesNoCombo(property, parent, value, style);
}
template <typename P>
wxWindow* createPolicyEditor(const RealPropertyPolicy& policy, Model*, P* property, wxWindow* parent,
                             const double& value, long style)
{
    return bindRealEditor(policy, property, parent, value, style);
}
template <typename P, typename T>
wxWindow* createPolicyEditor(const BoundedIntPolicy& policy, Model*, P* property, wxWindow* parent, const T& value,
                             long style)
{
    return bindBoundedIntEditor(policy, property, parent, value, style);
}
template <typename P, typename T>
wxWindow* createPolicyEditor(const UnsignedIntPolicy& policy, Model*, P* property, wxWindow* parent, const T& value,
                             long style)
{
    return bindIntEdit(policy, policy.hexOption, property, parent, value, style);
}
template <typename P, typename T>
wxWindow* createPolicyEditor(const SignedIntPolicy& policy, Model*, P* property, wxWindow* parent, const T& value,
                             long style)
{
    return bindIntEdit(policy, false, property, parent, value, style);
}
template <typename P, typename T>
wxWindow* createPolicyEditor(const ChoicePolicy<T>& policy, Model*, P* property, wxWindow* parent, const T& value,
                             long style)
{
    return bindChoiceCombo(policy, property, parent, value, style);
}


// Value policies recognised by their fields, so that the text, string-map and
// file policies find their editors wherever they are declared.
template <typename Policy>
concept FilenamePolicyFields = requires(const Policy& p) {
    { p.message } -> std::convertible_to<String>;
    { p.defaultDirectory } -> std::convertible_to<String>;
    { p.defaultFilter } -> std::convertible_to<String>;
    { p.wildcard } -> std::convertible_to<String>;
    { p.dialogStyle } -> std::convertible_to<long>;
};
template <typename Policy>
concept StringMapPolicyFields = requires(const Policy& p) { p.entries.begin(); };
template <typename Policy>
concept ChoiceListFields = requires(const Policy& p) { p.choices.begin(); };
template <typename Policy>
concept PlainTextPolicy = std::derived_from<Policy, PropertyPolicyBase> && !FilenamePolicyFields<Policy> &&
                          !StringMapPolicyFields<Policy> && !ChoiceListFields<Policy>;

// The file dialog a file policy asks for.
template <FilenamePolicyFields Policy>
FileDialogOptions fileDialogOptionsOf(const Policy& policy)
{
    FileDialogOptions options;
    options.message = policy.message;
    options.directory = policy.defaultDirectory;
    options.filter = policy.defaultFilter;
    options.wildcard = policy.wildcard;
    options.style = static_cast<long>(policy.dialogStyle);
    return options;
}

template <typename P>
wxWindow* createPolicyEditor(const BoolPropertyPolicy&, Model*, P* property, wxWindow* parent, const bool& value,
                             long style)
{
    return bindCheckBox(property, parent, value, style);
}
// Free text in an edit; a read-only property's text in the bold panel.
template <typename P, PlainTextPolicy Policy>
wxWindow* createPolicyEditor(const Policy&, Model*, P* property, wxWindow* parent, const String& value, long style)
{
    if constexpr (P::kEditableType)
        return bindTextEdit(property, parent, value, style);
    else
        return bindReadOnlyText(property, parent, value);
}
// A text that is only shown, whatever its property's accessor could write.
template <typename P>
wxWindow* createPolicyEditor(const ReadOnlyStringPolicy&, Model*, P* property, wxWindow* parent, const String& value,
                             long)
{
    return bindReadOnlyText(property, parent, value);
}
template <typename P, StringMapPolicyFields Policy>
    requires(!ChoiceListFields<Policy>)
wxWindow* createPolicyEditor(const Policy& policy, Model*, P* property, wxWindow* parent, const String&, long style)
{
    return bindStringMapCombo(policy.entries, property, parent, style);
}
template <typename P, FilenamePolicyFields Policy>
wxWindow* createPolicyEditor(const Policy& policy, Model*, P* property, wxWindow* parent, const String& value, long)
{
    return bindFileBrowseEdit(fileDialogOptionsOf(policy), property, parent, value);
}
// An enumeration with a name table, unless the policy brings its own list.
template <typename P, typename E, typename Policy>
    requires std::is_enum_v<E> && HasEnumComboNames<E> && std::derived_from<Policy, PropertyPolicyBase> &&
             (!ChoiceListFields<Policy>)
wxWindow* createPolicyEditor(const Policy&, Model*, P* property, wxWindow* parent, const E& value, long style)
{
    return bindEnumCombo(property, parent, value, style);
}

// Moving an editor the policy's builder made over to another property of the
// same class. Only for exactly these policies: a policy derived from one may
// build another editor.
template <typename P, std::same_as<RealPropertyPolicy> Policy>
bool rebindPolicyEditor(const Policy& policy, Model*, P* property, Property* previous, wxWindow* editor)
{
    return rebindDoubleEdit(policy, property, previous, editor);
}
template <typename P, std::same_as<StringPropertyPolicy> Policy>
    requires(P::kEditableType)
bool rebindPolicyEditor(const Policy&, Model*, P* property, Property* previous, wxWindow* editor)
{
    return rebindTextEdit(property, previous, editor);
}
template <typename P, std::same_as<BoolPropertyPolicy> Policy>
bool rebindPolicyEditor(const Policy&, Model*, P* property, Property* previous, wxWindow* editor)
{
    return rebindCheckBox(property, previous, editor);
}

// A value policy that also builds the editor of its property, for
// PropertyBase2 to find: EditorPolicy<RealPropertyPolicy>, or wrapped for undo
// as UndoPropertyPolicy<EditorPolicy<...>>.
template <typename Core>
struct EditorPolicy : Core {
    EditorPolicy() = default;
    EditorPolicy(const Core& core) : Core(core) {}

    template <typename P, typename T>
    wxWindow* createEditor(Model* model, P* property, wxWindow* parent, const T& value, long style) const
    {
        return createPolicyEditor(static_cast<const Core&>(*this), model, property, parent, value, style);
    }
    template <typename P>
    bool rebindEditor(Model* model, P* property, Property* previous, wxWindow* editor) const
    {
        if constexpr (requires { rebindPolicyEditor(static_cast<const Core&>(*this), model, property, previous, editor); })
            return rebindPolicyEditor(static_cast<const Core&>(*this), model, property, previous, editor);
        else
            return false;
    }
};

} // namespace zarn::gui::wx
