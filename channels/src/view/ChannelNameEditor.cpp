#include <channels/view/ChannelNameEditor.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <wx/settings.h>

#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace channels {

void installChannelNameEditor()
{
    UnifiedChannelModel::setNameEditor(
        [](wxWindow* parent, const zarn::String& name, std::function<void(const zarn::String&)> commit,
           std::function<void()> finish) -> wxWindow* {
            auto* edit = new zarn::gui::wx::TextEdit(parent, name);
            // Only a committed change renames: Escape and an unchanged text do nothing.
            edit->valueChanged.connect([commit = std::move(commit)](const zarn::String& text) { commit(text); });
            // Enter ends the edit: the row shows the document's name again,
            // whether or not the new name moved it.
            edit->enterPressed.connect(edit, [finish](const zarn::String&) {
                if (finish)
                    finish();
            });
            // So does every other way out (Tab, a click elsewhere, another
            // window taking the keyboard): leaving commits, and an editor left
            // open would go on showing the typed name over whichever row is
            // there after an undo. Closed once the focus has settled, since
            // the grid itself moves the focus out while it closes the editor.
            edit->focusLost.connect(edit, [edit, finish] {
                edit->CallAfter([edit, finish] {
                    wxWindow* focus = wxWindow::FindFocus();
                    if (focus == edit)
                        return;
                    // With the window left the list takes the keyboard, so that
                    // it has it again when the user comes back, also when the
                    // rename moved the row and the grid closed the editor.
                    if (focus == nullptr && edit->GetParent() != nullptr)
                        edit->GetParent()->SetFocus();
                    if (finish && edit->IsShown())
                        finish();
                });
            });
            return edit;
        });
}

wxColour predefinedChannelColour()
{
    namespace gw = zarn::gui::wx;
    const wxColour text = gw::systemColour(gw::SystemColour::WindowText);
    // A fifth of blue tints light text lavender but leaves dark text as good
    // as black: on a light theme it takes more to look different.
    const bool darkText = text.GetLuminance() < 0.5;
    return gw::blendColour(text, *wxBLUE, darkText ? 0.6 : 0.2);
}

void installPredefinedChannelColour()
{
    ChannelFilterModel::setPredefinedColour([] { return zarn::gui::wx::toVariant(predefinedChannelColour()); });
}

void installChannelViews()
{
    installChannelNameEditor();
    installPredefinedChannelColour();
}

} // namespace channels
