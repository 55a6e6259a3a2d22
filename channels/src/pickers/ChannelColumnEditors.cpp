#include <channels/pickers/ChannelColumnEditors.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

namespace channels {

void installChannelColumnEditors()
{
    setChannelPickerEditor([](const ChannelPickerRequest& request) -> wxWindow* {
        auto* picker = new ChannelPicker(request.parent, 0, request.style | wxTAB_TRAVERSAL);
        picker->setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel>(request.channels));
        picker->setFilter(request.leftOut);
        // Shown before the list listens, so opening the editor writes nothing.
        picker->setChannel(request.current);
        if (request.picked)
            picker->channelChanged.connect(
                [picked = request.picked](const zarn::GuardedPtr<Channel>& channel) { picked(channel); });
        return picker;
    });
    setChoiceCellEditor([](const ChoiceEditorRequest& request) -> wxWindow* {
        auto* combo = new zarn::gui::wx::ComboBox(request.parent, zarn::String(), request.choices, request.style);
        // Shown before anyone listens: opening the editor writes nothing.
        combo->setSelection(request.current);
        if (request.committed)
            combo->indexChanged().connect([committed = request.committed](int index) {
                if (index >= 0)
                    committed(index);
            });
        return combo;
    });
}

void installNumberColumnEditor()
{
    setNumberCellEditor([](const NumberEditorRequest& request) -> wxWindow* {
        auto* edit = new zarn::gui::wx::DoubleEdit(request.parent, request.current, request.style);
        if (request.selectText)
            edit->SelectAll();
        if (request.changed)
            edit->valueChanged.connect([changed = request.changed](double value) { changed(value); });
        return edit;
    });
}

} // namespace channels
