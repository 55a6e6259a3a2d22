#pragma once
// What the CAN tab's pages share: their icons, help ids, the grids' look,
// row selection and the hexadecimal switch that the main window keeps.

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/icons/Icon.h"

#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>

#include <algorithm>
#include <functional>
#include <vector>

class SetupNodeEvent;
class wxWindow;

namespace zarn {
class ModelSelection;
} // namespace zarn

namespace zarn::gui::wx {
class AbstractModelGrid;
} // namespace zarn::gui::wx

namespace vantic::cantab {

// A themed icon of the program's resources; none without an application.
zarn::gui::wx::Icon canPageIcon(const char16_t* name);
// The help id of the key on the window; nothing for no window.
void bindCanHelp(const char* key, wxWindow* window);
// The current row of the selection, else its first row; -1 when empty.
int firstSelectedRow(const zarn::ModelSelection& selection);
// The whole row selected and scrolled into view.
void selectGridRow(zarn::gui::wx::AbstractModelGrid& grid, int row);
// A minimum column width, alternate rows in the user's colour, and
// extended selection when asked.
void setUpCanGrid(zarn::gui::wx::AbstractModelGrid& grid, bool extendedSelection);
// The setup's unified channels, in model order, each wrapped for the port;
// those the wrap leaves without a record are left out.
template <class Row, class Wrap, class Keep>
std::vector<Row> collectPortRows(SetupModel& model, int port, Wrap wrap, Keep keep)
{
    std::vector<Row> collected;
    auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model.channelModel());
    if (unified == nullptr || port < 0)
        return collected;
    for (size_t row = 0; row < unified->size(); ++row)
        if (Row made = wrap(zarn::GuardedPtr<Channel>(unified->at(row)), port); keep(made))
            collected.push_back(std::move(made));
    return collected;
}

// Shows the collected rows with the grid frozen and its scroll kept. The same
// records in the same order leave the rows alone; otherwise the cell editor
// (which holds a row) closes, the rows are replaced and the remembered record
// is selected again while it is listed.
template <class Row, class Same, class Replace, class RowOf>
void showGridRows(zarn::gui::wx::GenericModelEditor& editor, const std::vector<Row>& shown,
                  const std::vector<Row>& collected, const Row& remembered, Same same, Replace replace, RowOf rowOf)
{
    zarn::gui::wx::AbstractModelGrid& grid = *editor.grid();
    grid.freezeUpdates(true);
    const wxPoint scroll = grid.GetViewStart();
    if (shown.size() != collected.size() || !std::equal(shown.begin(), shown.end(), collected.begin(), same)) {
        editor.closeEditor(zarn::CloseEditorAction::Commit);
        replace(collected);
        if (const int row = rowOf(remembered); row >= 0)
            selectGridRow(grid, row);
        else
            grid.clearSelection();
        grid.Scroll(scroll);
    }
    grid.freezeUpdates(false);
}

// The deferred refresh of a CAN page. A store notification only marks the
// page; the next idle update, or a command at once, collects the rows again
// when records may have come or gone, and when anything changed repaints
// them, with an open cell editor closed and opened again around the work.
class CanPageRefresh {
public:
    // rebuild collects the rows; follow is the rest of the page's refresh.
    CanPageRefresh(zarn::gui::wx::GenericModelEditor& editor, std::function<void()> rebuild,
                   std::function<void()> follow);

    // A notification of values only (flags 0x02 and 0x20), or one the page
    // says keeps its rows, does not collect the rows again. modelBusy: the
    // model is writing a cell's edit, whose editor stays.
    void note(const SetupNodeEvent& event, bool keepsRows, bool modelBusy);
    // The rows are collected again at the next run.
    void markRebuild() noexcept { rebuild_ = true; }
    void clear() noexcept { dirty_ = rebuild_ = false; }
    // The deferred work; nothing when nothing was marked.
    void run();
    // How often the work ran with something to do.
    int count() const noexcept { return count_; }

private:
    zarn::gui::wx::GenericModelEditor& editor_;
    std::function<void()> rebuildRows_;
    std::function<void()> follow_;
    bool dirty_ = false;
    bool rebuild_ = false;
    bool modelBusy_ = false;
    bool editorOpen_ = false;
    int count_ = 0;
};

// The main window's hexadecimal switch ("actions/hexCanIDs"), when it has one;
// the caller then reads the setting again.
void toggleHexCanIds();

} // namespace vantic::cantab
