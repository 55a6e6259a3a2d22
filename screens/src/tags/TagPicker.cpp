/*
 * Serves the tag definitions dialog as the picker's drop-down, run modally from popup. The chosen
 * names leave through tagsChosen in one emission, after which the field is cleared; a cancelled
 * dialog leaves the typed text alone.
 */
#include <screens/tags/TagPicker.h>
#include <screens/tags/TagsDefinitionsDialog.h>

#include <setup/document/SetupModel.h>
#include <setup/document/TagDefinitionsModel.h>

#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace gw = zarn::gui::wx;

TagPicker::TagPicker(wxWindow* parent, SetupModel& setup) : gw::AbstractModelGridPicker(parent), setup_(setup)
{
    textEdit()->SetHint(gw::toWx(zarn::translate(u"Add Tag...")));
}

TagPicker::~TagPicker() = default;

void TagPicker::showPopup()
{
    popup();
}

void TagPicker::clearText()
{
    textEdit()->clear();
    setIndex(zarn::ModelIndex());
}

void TagPicker::popup()
{
    // The modal loop and the tagsChosen handlers can both run code that destroys the picker, so
    // self is checked after each before members are used.
    zarn::GuardedPtr<TagPicker> self(this);
    std::vector<zarn::String> chosen;
    {
        TagsDefinitionsDialog dialog(GetParent(), setup_);
        // Activating a row ends the dialog as OK does.
        dialog.tagActivated.connect([&dialog](const zarn::String&) { dialog.EndModal(wxID_OK); });
        if (dialog.ShowModal() != wxID_OK)
            return;
        chosen = dialog.selectedNames();
    }
    if (!self)
        return;
    if (!chosen.empty())
        tagsChosen.emit(chosen);
    if (self)
        clearText();
}
