#pragma once
// The simulator's channel grid: "Channel" (the name, the comment as tooltip
// and a box that watches the channel) and "Value" (the simulation value,
// edited with the editor that suits the channel: a list of its named values,
// an Off/On list, a knob over its range or a number).

#include <memory>

#include "simulator/device/SimChannel.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/properties/ModelTraitsEditors.h"
#include "zarn/model/DequeModel.h"

namespace zarn {
class ISettings;
}

namespace simulator {

using SimChannelPtr = std::shared_ptr<SimChannel>;

class SimChannelsModelTraits : public zarn::ModelTraitsEditors<SimChannelPtr> {
public:
    enum ColumnId : int { kChannel = 0, kValue = 1 };

    SimChannelsModelTraits();

    // After an editor wrote a value: the value the channel then holds.
    static void applyEdit(SimChannel& channel, const zarn::Variant& value);

private:
    void columnChannel(Column& column);
    void columnValue(Column& column);
    wxWindow* createValueEditor(SimChannelPtr& row, const zarn::FieldTraitsEditorParams& params);
};

class SimChannelsModel : public zarn::DequeModel<SimChannelPtr, SimChannelsModelTraits> {
public:
    // Replaces the rows: rows-inserted for an added tail or rows-removed for
    // a dropped one, then the selection reset.
    void replaceRows(std::deque<SimChannelPtr> rows);
    zarn::gui::wx::GridCellRendererPtr createRenderer();
};

} // namespace simulator
