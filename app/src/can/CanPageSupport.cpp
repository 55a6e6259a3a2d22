/*
 * Small helpers for the CAN pages' icons, help and grids, and the class that gathers store
 * notifications into one later refresh. Notifications only set flags; the run then collects rows
 * if needed, commits an open cell editor, repaints, calls the page's follow-up and opens the
 * editor again.
 */
#include "can/CanPageSupport.h"

#include <setup/document/SetupNodeEvent.h>

#include "frame/ActionTable.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/resource/AppObject.h"

namespace vantic::cantab {

namespace gw = zarn::gui::wx;

gw::Icon canPageIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(zarn::String(name)));
}

void bindCanHelp(const char* key, wxWindow* window)
{
    if (window != nullptr)
        zarn::AssignHelpId(gw::helpId(key), window);
}

int firstSelectedRow(const zarn::ModelSelection& selection)
{
    if (selection.isEmpty())
        return -1;
    if (selection.current().isValid())
        return selection.current().row();
    return selection.first().row();
}

void selectGridRow(gw::AbstractModelGrid& grid, int row)
{
    // kNoColumn stands for the whole row in the selection, while scrolling needs a real cell,
    // hence column 0 below.
    constexpr int wholeRow = static_cast<int>(zarn::ModelIndex::kNoColumn);
    grid.setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, wholeRow)));
    grid.ensureBaseIndexVisible(zarn::ModelIndex(row, 0));
}

void setUpCanGrid(gw::AbstractModelGrid& grid, bool extendedSelection)
{
    constexpr int minColumnWidth = 48;
    grid.setMinColumnWidth(float(gw::scaleByDpi(&grid, minColumnWidth)));
    grid.setAlternateRows(true);
    const wxColour alternate = gw::SmartColour(zarn::String(u"Preferences/AltRowColour")).colour();
    // Black is treated like a missing colour: the grid then keeps its own alternate colour.
    if (alternate.IsOk() && alternate != *wxBLACK)
        grid.setAlternateRowColour(gw::SmartColour(alternate));
    if (extendedSelection)
        grid.setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
}

CanPageRefresh::CanPageRefresh(gw::GenericModelEditor& editor, std::function<void()> rebuild,
                               std::function<void()> follow)
    : editor_(editor), rebuildRows_(std::move(rebuild)), follow_(std::move(follow))
{
}

void CanPageRefresh::note(const SetupNodeEvent& event, bool keepsRows, bool modelBusy)
{
    dirty_ = true;
    constexpr uint32_t valueOnly = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    static_assert(valueOnly == 0x22);
    // Both bits must be set: flags 0x26 masked give 0x22 and keep the rows, 0x02 alone asks for a
    // rebuild. The mark is only ever raised here, so a later change of values cannot cancel an
    // earlier rebuild.
    if ((event.flags() & valueOnly) != valueOnly && !keepsRows)
        rebuild_ = true;
    modelBusy_ = modelBusy;
    // Remembered now because the rebuild may close the editor before run() looks for it.
    editorOpen_ = editor_.grid()->editor() != nullptr;
}

void CanPageRefresh::run()
{
    if (!rebuild_ && !dirty_)
        return;
    ++count_;
    if (rebuild_) {
        // Cleared before the callback, so that a mark made while it runs is kept.
        rebuild_ = false;
        rebuildRows_();
    }
    if (!dirty_)
        return;
    gw::AbstractModelGrid& grid = *editor_.grid();
    const bool wasEditing = grid.editor() != nullptr || editorOpen_;
    // While the model is writing a cell's edit, that cell's editor must stay. A commit may cause
    // new notifications; dirty_ is cleared only afterwards, as the repaint below covers them.
    if (!modelBusy_)
        editor_.closeEditor(zarn::CloseEditorAction::Commit);
    dirty_ = false;
    editorOpen_ = false;
    // The rows read the store when drawn: a repaint shows the new values.
    grid.refreshAll();
    follow_();
    // An editor that was left open is not started a second time.
    if (wasEditing && grid.editor() == nullptr)
        grid.startEditing(0);
}

void toggleHexCanIds()
{
    frame::ActionTable* table = frame::ActionTable::instance();
    gw::Action* toggle = table != nullptr ? table->find("actions/hexCanIDs") : nullptr;
    if (toggle != nullptr && table->hasHandler(toggle)) {
        gw::ActionEventArgs args(toggle);
        toggle->trigger(args);
    }
}

} // namespace vantic::cantab
