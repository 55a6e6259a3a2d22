/*
 * Asks the user what to do when an imported item clashes with an existing one, and turns the
 * answer into a resolution. The conflict first becomes a plain description of a task dialog, the
 * dialog is then run modally, and its end id together with the check box is mapped to the result.
 * The window ids tie the two halves together: an id given to a link here has to be known to the
 * mapping, or that link would count as Cancel.
 */
#include <can/view/AskDuplicateResolution.h>

#include <wx/defs.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/resource/AppObject.h"

namespace can {

namespace gw = zarn::gui::wx;

namespace {

gw::Icon linkIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(zarn::String(name)));
}

zarn::String linkText(const char16_t* text) { return zarn::translate(text).str(); }

} // namespace

// Builds the description without opening a window, so texts, ids and defaults can be looked at on
// their own. The title, instruction and content come ready-made from the conflict; only the links,
// the button and the check box are worded here.
gw::TaskDialogParams duplicateResolutionDescription(const ImportCan::Conflict& conflict)
{
    gw::TaskDialogParams description;
    description.title = conflict.title;
    description.instruction = conflict.instruction;
    description.content = conflict.content;
    description.commandLinks.push_back({wxID_REPLACE, linkText(u"Replace the item"), true, 0, linkIcon(u"arrow-forward.png"),
                                        linkText(u"The existing item will be deleted and replaced.")});
    description.commandLinks.push_back(
        {wxID_COPY, linkText(u"Keep the existing item"), false, 0, linkIcon(u"copy.png"),
         zarn::translate(u"The new item will be called \"%0\".").arg(conflict.proposedName).str()});
    // Made after Replace, the last default wins: Skip is the one focused.
    description.commandLinks.push_back({wxID_IGNORE, linkText(u"Skip this item"), true, 0, linkIcon(u"skip.png"), {}});
    description.buttons.push_back({wxID_CANCEL, linkText(u"Cancel"), false, 0, {}, {}});
    description.checkBoxText = linkText(u"Apply to all");
    return description;
}

ImportCan::ResolutionResult duplicateResolutionOf(int endId, bool applyToAll)
{
    switch (endId) {
    case wxID_COPY:
        return {ImportCan::Rename, applyToAll};
    case wxID_REPLACE:
        return {ImportCan::Replace, applyToAll};
    case wxID_IGNORE:
        return {ImportCan::Skip, applyToAll};
    // Whatever is not one of the three links, wxID_CANCEL included, ends as Cancel, so an
    // unexpected id never replaces or renames anything.
    default:
        return {ImportCan::Cancel, applyToAll};
    }
}

ImportCan::ResolutionResult askDuplicateResolution(const ImportCan::Conflict& conflict)
{
    gw::TaskDialog dialog(conflict.parent, duplicateResolutionDescription(conflict));
    // The check box is read after the modal loop has ended but while the dialog still exists, and
    // its state goes along with any answer, Cancel too.
    const int id = dialog.ShowModal();
    return duplicateResolutionOf(id, dialog.isCheckBoxChecked());
}

} // namespace can
