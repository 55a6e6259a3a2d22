/*
 * Lists the firmware plugins found by the scanner in a read-only combo box, limited to the device
 * codes of the current setup. Each refresh scans again, keeps the earlier choice if its path is
 * still listed and otherwise lets the scanner pick the best entry. Every row carries its own copy
 * of its entry, which selectedEntry returns.
 */
#include "simulator/view/SimPluginSelector.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <wx/clntdata.h>
#include <wx/dcscreen.h>

#include "setup/displays/DisplayTypeInfo.h"
#include "setup/document/Setup.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/AbstractGrid.h"

namespace simulator {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

class SimPluginClientData : public wxClientData {
public:
    explicit SimPluginClientData(SimPluginEntry entry) : entry(std::move(entry)) {}
    SimPluginEntry entry;
};

} // namespace

SimPluginSelector::SimPluginSelector(wxWindow* parent, SimPluginScanner scanner)
    : gw::ComboBox(parent, wxCB_READONLY), scanner_(std::move(scanner))
{
    scanner_.scan();
    {
        const std::unique_ptr<wxScreenDC> dc = gw::createGuiFontScreenDC();
        SetMinSize(wxSize(gw::textWidth(*dc, String(u"ZARN_DISPLAY.00x00_XYZ")) + 8, -1));
    }
    setHint(zarn::translate(u"No Firmware Selected").str());
    drawsHint_ = gw::isDarkTheme();
}

// Without a setup the name list is empty, which refresh takes as no filter, so every plugin is
// shown.
void SimPluginSelector::setSetup(const std::shared_ptr<Setup>& setup)
{
    refresh(setup ? setup->displayTypeInfo().deviceModelCodes : std::vector<String>());
}

void SimPluginSelector::refresh(const std::vector<String>& names)
{
    const SimPluginEntry* selected = selectedEntry();
    // Copied because selected points into the data of a row, which clear() is about to remove.
    const String remembered = selected ? selected->path : String();
    clear();
    scanner_.clear();
    scanner_.scan();

    std::vector<const SimPluginEntry*> shown;
    for (const SimPluginEntry& entry : scanner_.entries()) {
        if (!names.empty() && std::find(names.begin(), names.end(), entry.name) == names.end())
            continue;
        // These pointers refer to the scanner's own entries and hold only until its next clear or
        // scan; the rows below get copies.
        shown.push_back(&entry);
    }
    std::optional<size_t> row;
    for (size_t i = 0; i < shown.size() && !row; ++i)
        if (!remembered.empty() && shown[i]->path == remembered)
            row = i;
    if (!row)
        row = SimPluginScanner::bestEntry(shown);
    for (const SimPluginEntry* entry : shown)
        appendItem(zarn::translate(u"%0 %1").arg(entry->name).arg(zarn::fromUtf8(entry->version.text())).str(),
                   new SimPluginClientData(*entry));
    setSelection(row ? int(*row) : 0);
    // With nothing to choose the field says so, not a blank box.
    if (!drawsHint_ && !selectedEntry())
        wxComboCtrl::SetText(gw::toWx(hint()));
}

// The pointer belongs to the row's data, so it must not be kept across a refresh. It is null when
// nothing is selected.
const SimPluginEntry* SimPluginSelector::selectedEntry() const
{
    const int row = selection();
    if (row < 0)
        return nullptr;
    auto* data = dynamic_cast<SimPluginClientData*>(clientObject(row));
    return data ? &data->entry : nullptr;
}

} // namespace simulator
