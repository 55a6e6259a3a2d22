/*
 * Each policy gives the text, parsing and editor for one kind of value, and the PropertyBase2
 * aliases turn policies into the property types a test creates over its own variables. Most go
 * through Undoable, whose policy carries a raw pointer to the host that the test must keep alive.
 * SwitchBase has no undo wrapper and so takes no host.
 */
#pragma once
// Properties over values the test holds, with editors, and an undo host that
// counts the outermost steps as the document would record them.

#include <initializer_list>
#include <string>
#include <vector>

#include "../../property/PropertyTestSupport.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace proptest {

class StepCountingHost : public zarn::PropertyUndoHost {
public:
    void openPropertyUndoScope(const String&) override { ++depth; }
    void closePropertyUndoScope(const String& name) override
    {
        // Only the close that brings depth back to zero records a step: open, open, close "a",
        // close "b" runs 1, 2, 1, 0 and stores just "b". Opens and closes must balance.
        if (--depth == 0)
            steps.push_back(zarn::toUtf8(name));
    }
    int depth = 0;
    std::vector<std::string> steps;
};

struct JustifyPolicy : zarn::PropertyPolicyBase {
    String text(zarn::GaugeJustify value) const { return zarn::justifyName().name(value); }
    // Refuses any text and leaves the value untouched, so changes have to come through the editor.
    bool parse(const String&, zarn::GaugeJustify&) const { return false; }
    template <typename P>
    wxWindow* createEditor(zarn::Model*, P* property, wxWindow* parent, const zarn::GaugeJustify& value,
                           long style) const
    {
        return zarn::gui::wx::bindEnumCombo(property, parent, value, style);
    }
};

// A switch edited by a check box, which shows its own text.
struct SwitchPolicy : zarn::PropertyPolicyBase {
    String text(bool value) const { return value ? u"1" : u"0"; }
    bool parse(const String&, bool&) const { return false; }
    template <typename P>
    wxWindow* createEditor(zarn::Model*, P*, wxWindow* parent, const bool&, long) const
    {
        // The box gets neither the property nor its value, so it does not start from the stored
        // bool.
        return new zarn::gui::wx::CheckBox(parent, u"Show the frame");
    }
};

template <typename Core>
using Undoable = zarn::UndoPropertyPolicy<zarn::gui::wx::EditorPolicy<Core>>;
// IntToType<1> makes the property writable; a read-only one passes 0.
template <typename Core, typename T>
using EditedBase = zarn::PropertyBase2<zarn::IntToType<1>, T, Undoable<Core>>;

using JustifyBase = zarn::PropertyBase2<zarn::IntToType<1>, zarn::GaugeJustify, zarn::UndoPropertyPolicy<JustifyPolicy>>;
using RealEditedBase = EditedBase<zarn::RealPropertyPolicy, double>;
using UShortEditedBase = EditedBase<zarn::UnsignedIntPolicy, unsigned short>;
using ShortEditedBase = EditedBase<zarn::SignedIntPolicy, short>;
using BoundedEditedBase = EditedBase<zarn::BoundedIntPolicy, unsigned char>;
using YesNoEditedBase = EditedBase<zarn::YesNoPolicy, bool>;

// A choice list with its labels, as a property's policy.
struct ModePolicy : zarn::ChoicePolicy<int> {
    bool parse(const String&, int&) const { return false; }
};
using ModeEditedBase = EditedBase<ModePolicy, int>;
using SwitchBase = zarn::PropertyBase2<zarn::IntToType<1>, bool, SwitchPolicy>;

// One property standing for several, kept alive in `kept`.
template <typename Base>
Base* combineKept(std::vector<zarn::PropertyPtr>& kept, std::initializer_list<Base*> members)
{
    std::vector<zarn::Property*> list(members.begin(), members.end());
    // The first member builds the combined property from the whole list, itself included, so
    // members must not be empty.
    zarn::PropertyPtr combined = list.front()->makeMulti(list.data(), list.size());
    // Without this reference the combined property could die on return, leaving the caller a
    // dangling pointer.
    kept.push_back(combined);
    return static_cast<Base*>(combined.get());
}

template <typename Core>
Undoable<Core> undoable(const Core& core, zarn::PropertyUndoHost* host)
{
    return Undoable<Core>(zarn::gui::wx::EditorPolicy<Core>(core), host);
}

} // namespace proptest
