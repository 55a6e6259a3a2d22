#include "can/CanPageSupport.h"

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
    if (alternate.IsOk() && alternate != *wxBLACK)
        grid.setAlternateRowColour(gw::SmartColour(alternate));
    if (extendedSelection)
        grid.setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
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
