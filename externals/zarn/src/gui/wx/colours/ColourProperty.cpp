/*
 * Connects colour properties to the picker windows that edit them. An editor is either the one
 * shared picker, moved from parent to parent, or a new picker when the shared one is off or busy.
 * While it is open, property changes flow to the picker and picked colours flow back through a
 * guarded slot. releaseColourEditor takes an editor back: it parks the shared picker for the next
 * use and disposes of the others.
 */
#include "zarn/gui/wx/colours/ColourProperty.h"

#include <wx/app.h>
#include <wx/sizer.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/gui/wx/colours/ColourSwatchModel.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"

namespace zarn::gui::wx {

namespace {

// One instance serves all callers. The flag can stay true after the window has died with its
// parent, so readers must test the pointer as well.
struct SharedColourPicker {
    GuardedPtr<ColourPicker> picker;
    bool inUse = false;
    // What ties the shared picker to the property it serves now.
    SignalConnection toProperty;
    SignalConnection fromProperty;
    SignalConnection toModel;

    void disconnect()
    {
        toProperty.disconnect();
        fromProperty.disconnect();
        toModel.disconnect();
        toProperty = SignalConnection();
        fromProperty = SignalConnection();
        toModel = SignalConnection();
    }
};

SharedColourPicker& sharedColourPickerState()
{
    static SharedColourPicker shared;
    return shared;
}

} // namespace

// The document's colour properties read the same text form.
bool parseColourPropertyText(const String& text, ColourRgba& out)
{
    return ::zarn::ColourPropertyPolicy{}.parse(text, out);
}

bool ColourPropertyPolicy::parseArchiveText(const String& text, ColourRgba& out) const
{
    // The leading scope picks the class in zarn. Without it the name would mean this class, and
    // the call would recurse without end.
    return ::zarn::ColourPropertyPolicy{}.parseArchiveText(text, out);
}

String ColourPropertyPolicy::text(const ColourRgba& value) const
{
    String text;
    rgbaToHexText(value, text);
    return text;
}

wxWindow* ColourPropertyPolicy::createEditor(Model* model, ColourPropertyBase* property, wxWindow* parent,
                                             const ColourRgba& value, long style)
{
    SharedColourPicker& shared = sharedColourPickerState();
    // Taken before the picker exists: a dying property makes no editor.
    SetSmartColour writer = makePropertySlot(property);
    ColourPicker* picker = nullptr;
    bool isShared = false;
    try {
        // A shared picker destroyed by its parent while in use is free again.
        if (sharedPicker && (!shared.inUse || shared.picker.get() == nullptr)) {
            picker = shared.picker.get();
            if (picker == nullptr) {
                picker = new ColourPicker(parent, style);
                shared.picker = picker;
            } else if (picker->GetParent() != parent) {
                // The old sizer must let go first, or it would go on laying out a window that has
                // moved to another parent.
                if (wxSizer* sizer = picker->GetContainingSizer())
                    sizer->Detach(picker);
                picker->Reparent(parent);
            }
            shared.inUse = true;
            isShared = true;
            // Only the property given last hears the shared picker.
            shared.disconnect();
        } else {
            picker = new ColourPicker(parent, style);
        }

        const SignalConnection fromProperty = property->valueChanged.connect(
            picker, [picker](const ColourRgba& v) { picker->applyColour(SmartColour(v)); });
        picker->setHint(String());
        if (property->hasSingleValue()) {
            picker->setColour(SmartColour(value));
        } else {
            picker->setColour(SmartColour());
            picker->setHint(multipleValuesText());
        }
        if (isShared)
            shared.fromProperty = fromProperty;
        // Connected only after the starting colour is in place, so a change signalled while
        // loading it cannot be written back to the property.
        const SignalConnection toProperty = picker->colourChanged().connect(writer);
        SignalConnection toModel;
        if (model != nullptr)
            toModel = picker->colourChanged().connect(model, [model] { model->notifySelectionReset(); });
        if (isShared) {
            shared.toProperty = toProperty;
            shared.toModel = toModel;
            picker->Show();
        }
        return picker;
    } catch (...) {
        // The shared picker is kept and only marked free for the next editor. A picker made for
        // this call was never handed out, so it is destroyed.
        if (isShared)
            shared.inUse = false;
        else if (picker != nullptr)
            picker->Destroy();
        throw;
    }
}

PropertyPtr makeColourMultiProperty(const ColourPropertyBase& first, Property* const* properties,
                                    std::size_t count)
{
    if ((first.info()->flags & PropertyDescription::kNoMulti) != 0 || properties == nullptr || count == 0)
        return PropertyPtr();
    // All entries are checked before anything is built, so one null or foreign property gives an
    // empty result, not a partial group. The static casts below rest on this loop.
    for (std::size_t i = 0; i < count; ++i)
        if (dynamic_cast<ColourPropertyBase*>(properties[i]) == nullptr)
            return PropertyPtr();
    auto* multi = new ColourMultiProperty(first.info(), first.policy());
    PropertyPtr result(multi);
    for (std::size_t i = 0; i < count; ++i)
        multi->addSource(static_cast<ColourPropertyBase*>(properties[i]));
    return result;
}

SetSmartColour::SetSmartColour(ColourPropertyBase* property) : property_(property) {}

void SetSmartColour::operator()(const SmartColour& colour) const
{
    ColourPropertyBase* property = property_.get();
    // Late picks for a dead or expired property are dropped. So is the unset colour, which
    // createEditor loads when the property has no single value and which must not overwrite the
    // differing values.
    if (property == nullptr || property->isExpired() || !isColourSet(colour))
        return;
    property->assign(colour.rgba());
}

SetSmartColour makePropertySlot(ColourPropertyBase* property)
{
    return SetSmartColour(property);
}

ColourPicker* sharedColourPicker()
{
    return sharedColourPickerState().picker.get();
}

bool isSharedColourPickerInUse()
{
    SharedColourPicker& shared = sharedColourPickerState();
    return shared.inUse && shared.picker.get() != nullptr;
}

void releaseColourEditor(wxWindow* editor)
{
    if (editor == nullptr)
        return;
    SharedColourPicker& shared = sharedColourPickerState();
    ColourPicker* picker = shared.picker.get();
    if (picker == nullptr || editor != picker) {
        disposeWindowLater(editor);
        return;
    }
    picker->Hide();
    if (wxSizer* sizer = picker->GetContainingSizer())
        sizer->Detach(picker);
    // Moving the hidden picker under the top window lets the editor's old parent be destroyed
    // without taking the picker along. With no top window it stays where it is, and the guarded
    // pointer turns null if it dies there.
    wxWindow* top = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    if (top != nullptr && top != picker->GetParent() && top != picker)
        picker->Reparent(top);
    shared.disconnect();
    shared.inUse = false;
}

} // namespace zarn::gui::wx
