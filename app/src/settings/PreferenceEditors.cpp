/*
 * Keeps one process-wide editor maker and passes each request for an editor to it.
 */
#include "settings/PreferenceEditors.h"

#include <utility>

namespace vantic::settings {

namespace {

PreferenceEditorMaker& preferenceEditorMaker()
{
    // Constructed on first use, so a maker can be installed even during static initialisation.
    static PreferenceEditorMaker maker;
    return maker;
}

} // namespace

void setPreferenceEditorMaker(PreferenceEditorMaker maker)
{
    preferenceEditorMaker() = std::move(maker);
}

wxWindow* makePreferenceEditor(zarn::Property& property, const std::vector<zarn::String>& texts, wxWindow* parent,
                               long style)
{
    const PreferenceEditorMaker& maker = preferenceEditorMaker();
    // Calling an empty std::function would throw.
    return maker ? maker(property, texts, parent, style) : nullptr;
}

} // namespace vantic::settings
