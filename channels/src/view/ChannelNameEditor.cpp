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
        [](wxWindow* parent, const zarn::String& name, std::function<void(const zarn::String&)> commit) -> wxWindow* {
            auto* edit = new zarn::gui::wx::TextEdit(parent, name);
            // Only a committed change renames: Escape and an unchanged text do nothing.
            edit->valueChanged.connect([commit = std::move(commit)](const zarn::String& text) { commit(text); });
            return edit;
        });
}

void installPredefinedChannelColour()
{
    ChannelFilterModel::setPredefinedColour([] {
        return zarn::gui::wx::toVariant(
            zarn::gui::wx::blendColour(
                zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::WindowText), *wxBLUE, 0.2));
    });
}

void installChannelViews()
{
    installChannelNameEditor();
    installPredefinedChannelColour();
}

} // namespace channels
