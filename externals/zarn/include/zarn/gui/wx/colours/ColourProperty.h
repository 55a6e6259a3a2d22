#pragma once
// Colour-valued properties: the value is four bytes, its text the hex text,
// its editor a ColourPicker whose picks are written back as bytes (a property
// never follows a named colour). Properties may share one process-wide picker.

#include "zarn/gui/wx/colours/ColourRgba.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/property/PropertyBase2.h"

class wxWindow;

namespace zarn::gui::wx {

class ColourPicker;
struct ColourPropertyPolicy;
using ColourPropertyBase = PropertyBase2<IntToType<1>, ColourRgba, ColourPropertyPolicy>;

// Parses colour text with the result preset to opaque black; text that is no
// colour throws PropertyError saying why and leaves out untouched.
bool parseColourPropertyText(const String& text, ColourRgba& out);

struct ColourPropertyPolicy : PropertyPolicyBase {
    // The editor is the shared picker while no other editor holds it.
    bool sharedPicker = false;

    String text(const ColourRgba& value) const;
    bool parse(const String& text, ColourRgba& out) const { return parseColourPropertyText(text, out); }
    // An archive's text that is no colour leaves the value, unreported, so
    // that the rest of the archive still reads.
    String archiveText(const ColourRgba& value) const { return text(value); }
    bool parseArchiveText(const String& text, ColourRgba& out) const;
    wxWindow* createEditor(Model* model, ColourPropertyBase* property, wxWindow* parent, const ColourRgba& value,
                           long style);
};

// Writes a picked colour's bytes into the property. The unset colour stands
// for no colour: it is ignored rather than stored as black.
class SetSmartColour {
public:
    explicit SetSmartColour(ColourPropertyBase* property);
    void operator()(const SmartColour& colour) const;

private:
    GuardedPtr<ColourPropertyBase> property_;
};

// EBadGuardedPtr when the property is already being destroyed.
SetSmartColour makePropertySlot(ColourPropertyBase* property);

// The shared picker, or null when none exists (or it was destroyed).
ColourPicker* sharedColourPicker();
bool isSharedColourPickerInUse();
// A private picker is destroyed later; the shared one is hidden, moved to the
// top window and disconnected from its property and model.
void releaseColourEditor(wxWindow* editor);

// One colour property over several objects; its editors are released as
// colour editors.
class ColourMultiProperty : public MultiProperty<ColourPropertyBase> {
public:
    using MultiProperty<ColourPropertyBase>::MultiProperty;
    void destroyEditor(Model*, wxWindow* editor) override { releaseColourEditor(editor); }
};

// The multi-property of colour properties; null when they cannot be combined.
PropertyPtr makeColourMultiProperty(const ColourPropertyBase& first, Property* const* properties,
                                    std::size_t count);

// A colour property whose editors are released as colour editors.
template <typename Accessor>
class ColourProperty : public Property2<ColourPropertyBase, Accessor> {
public:
    using Property2<ColourPropertyBase, Accessor>::Property2;
    void destroyEditor(Model*, wxWindow* editor) override { releaseColourEditor(editor); }
    PropertyPtr makeMulti(Property* const* properties, std::size_t count) override
    {
        return makeColourMultiProperty(*this, properties, count);
    }
};

} // namespace zarn::gui::wx
