#pragma once
// How the preferences are edited in a property grid. The properties live
// without windows; the window side installs the editor maker, which edits a
// property through its texts: one of the listed texts, or free text when the
// list is empty.

#include <functional>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyPolicies.h"

class wxWindow;

namespace vantic::settings {

using PreferenceEditorMaker = std::function<wxWindow*(zarn::Property& property,
                                                      const std::vector<zarn::String>& texts, wxWindow* parent,
                                                      long style)>;

// Null (no editor) until the window side installs one.
void setPreferenceEditorMaker(PreferenceEditorMaker maker);
wxWindow* makePreferenceEditor(zarn::Property& property, const std::vector<zarn::String>& texts,
                               wxWindow* parent, long style);

// Real numbers edited as text.
struct PreferenceRealPolicy : zarn::RealPropertyPolicy {
    template <typename P, typename T>
    wxWindow* createEditor(zarn::Model*, P* property, wxWindow* parent, const T&, long style) const
    {
        return makePreferenceEditor(*property, {}, parent, style);
    }
};

} // namespace vantic::settings
