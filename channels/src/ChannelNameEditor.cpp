#include <channels/ChannelNameEditor.h>

#include <channels/UnifiedChannelModel.h>

#include "zarn/gui/wx/widgets/TextEdit.h"

namespace channels {

void installChannelNameEditor()
{
    UnifiedChannelModel::setNameEditor(
        [](wxWindow* parent, const zarn::String& name, std::function<void(const zarn::String&)> commit) -> wxWindow* {
            auto* edit = new zarn::gui::wx::TextEdit(parent, name);
            // Only a committed change renames: Escape and an unchanged text do nothing.
            edit->valueChanged.connect([commit = std::move(commit)](const zarn::String& text) { commit(text); });
            return edit;
        });
}

} // namespace channels
