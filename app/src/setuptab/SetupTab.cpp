/*
 * Runs the list of setup pages beside the container that shows one of them. Each page sits at the
 * same row in panels_ and in model_, and the list shows model_ through a filtering proxy, so rows
 * here are model rows and not positions on screen. Choosing a row reaches onPageSelected(), while
 * code that wants a page goes through selectPanelPage(), which refuses pages the display does not
 * support. setSetup() hands the setup to the panels, filters the list again and then repairs the
 * selection. Edit commands are passed on to a panel.
 */
#include "setuptab/SetupTab.h"

#include <wx/sizer.h>

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/Setup.h>

#include "setuptab/BrightnessSetupPanel.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/LapTimingSetupPanel.h"
#include "setuptab/LowSideDriverSetupPanel.h"
#include "setuptab/MonitorSetupPanel.h"
#include "setuptab/NightModeSetupPanel.h"
#include "setuptab/OdometerSetupPanel.h"
#include "setuptab/PageSelectSetupPanel.h"
#include "setuptab/SetupNameSetupPanel.h"
#include "setuptab/SetupPanel.h"
#include "setuptab/SetupTabItemRenderer.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/tabs/PageContainer.h"

namespace vantic::setuptab {

namespace gw = zarn::gui::wx;

SetupTabItemTraits::SetupTabItemTraits()
{
    Column column;
    column.textFn = [](const SetupTabItem& row) { return row.label; };
    // Text and edit role share the label, so the two pages labelled "Brightness" look alike here;
    // only their keys differ.
    column.roleTextFns[zarn::kEditRole] = column.textFn;
    column.roleValueFns[zarn::kDisplayRole] = [](const SetupTabItem& row) { return zarn::Variant(row.label); };
    column.roleValueFns[zarn::kIconRole] = [](const SetupTabItem& row) { return gw::toVariant(row.icon); };
    column.hasIcon = true;
    columns.push_back(std::move(column));
}

SetupTab::SetupTab(wxWindow* parent) : vantic::panels::AppPanel(parent, 0, "SetupTab")
{
    grid_ = new gw::ModelGridAuto(this, wxBORDER_NONE);
    grid_->SetName("pages");
    container_ = new gw::PageContainer(this);
    registerPages();

    // The filter is in place before the source, so the proxy never holds the rows without it.
    proxy_.setFilter([this](const zarn::Model*, int row) { return isPageHidden(row); });
    proxy_.setSource(&model_);
    grid_->setModel(&proxy_);
    auto* renderer = new SetupTabItemRenderer(&model_);
    const int rowHeight = 2 * grid_->GetCharHeight();
    renderer->setMinimumRowHeight(rowHeight);
    grid_->setCellRenderer(gw::GridCellRendererPtr(renderer));
    // Row height stops following the font first, then gets the fixed value, twice the character
    // height: 32 for a height of 16. The renderer has the same number as its minimum.
    grid_->setRowHeightFromFont(false);
    grid_->setRowHeight(static_cast<float>(rowHeight));
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectSingle);
    grid_->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    grid_->centreVertically();

    const int spacing = gw::standardSpacing();
    auto* pages = new wxBoxSizer(wxVERTICAL);
    pages->Add(container_, 1, wxEXPAND);
    pages->AddSpacer(spacing);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(grid_, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(pages, 1, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);
    setListMinimumWidth();

    // Connected after the pages are registered, so a reported row finds its panel. The clearing
    // below may report an empty selection, which onPageSelected() ignores.
    grid_->baseSelectionChanged().connect(this, [this](const zarn::ModelSelection& selection) {
        onPageSelected(selection);
    });
    grid_->clearSelection();
}

SetupTab::~SetupTab()
{
    // The list is a child window and outlives the models it shows.
    grid_->detachModel();
}

template <typename PageClass>
void SetupTab::addPage(PageClass*& slot, const char16_t* key, const char16_t* label, const char16_t* icon)
{
    // The container is the parent window and destroys the panel, so the slot and panels_ hold
    // plain pointers that must not be deleted.
    auto* panel = new PageClass(container_);
    slot = panel;
    insertPage(panel, -1, key, label, icon);
}

void SetupTab::insertPage(SetupPanel* panel, int row, const char16_t* key, const char16_t* label,
                          const char16_t* icon)
{
    // Any row outside 0 to size means the end: with 3 pages, -1 and 7 both become 3. The list and
    // the model must get the same row, because later lookups use one index for both. The container
    // is given the page without a row, which is enough as pages are picked there by pointer.
    if (row < 0 || static_cast<std::size_t>(row) > panels_.size())
        row = static_cast<int>(panels_.size());
    panels_.insert(panels_.begin() + row, panel);
    model_.insert(row, SetupTabItem{panel, zarn::findThemedResource(icon), zarn::translate(label), zarn::String(key)});
    container_->addPage(panel);
}

void SetupTab::registerPages()
{
    // The table's order is the list's; pages that do not exist yet have no row.
    addPage(setupNamePanel_, u"setup_name", u"Setup Name", u"label.png");
    addPage(ledPanel_, u"leds", u"LEDs", u"shift-lights.png");
    addPage(odometerPanel_, u"odometer", u"Speed / Odometer", u"odometer.png");
    addPage(lapTimingPanel_, u"lap_timing", u"Lap Timing / GPS", u"lap-timing.png");
    addPage(pageSelectPanel_, u"page_select", u"Page Select", u"page.png");
    addPage(brightnessPanel_, u"brightness", u"Brightness", u"brightness.png");
    addPage(brightnessInputPanel_, u"brightness_input", u"Brightness", u"brightness.png");
    addPage(nightModePanel_, u"night_mode", u"Night Mode", u"night.png");
    addPage(monitorPanel_, u"monitored_channels", u"Monitored Channels", u"channels.png");
    addPage(lowSideDriverPanel_, u"low_side_drivers", u"Low Side Drivers", u"lowside-driver.png");
}

void SetupTab::setListMinimumWidth()
{
    const wxSize text = GetTextExtent("AAAAAAAAAAAAAAAAAAAAAA");
    grid_->SetMinSize(wxSize(text.x, -1));
}

bool SetupTab::isPageAvailable(const DisplayTypeInfo& info, std::u16string_view key)
{
    // These keys must match the ones in registerPages() letter for letter: a key that no test here
    // knows falls through to the end and counts as available on every display.
    if (key == u"setup_name")
        return info.setupNameLength > 0;
    if (key == u"leds")
        return info.leds != nullptr && !info.leds->monochrome;
    // The null test has to come first, as a display type may carry no LED description.
    if (key == u"odometer")
        return info.hasOdometer;
    if (key == u"lap_timing")
        return info.hasLapTime;
    if (key == u"brightness")
        return info.type == 8;
    if (key == u"brightness_input")
        return info.hasBrightnessInput;
    if (key == u"night_mode")
        return info.hasNightMode;
    if (key == u"monitored_channels")
        return info.hasMonitoredChannels;
    if (key == u"low_side_drivers")
        return !info.lowSideDrivers.empty();
    // "page_select" is always offered.
    return true;
}

bool SetupTab::isRowAvailable(int row) const
{
    // The locked pointer keeps the setup alive while its display info is read. Without an open
    // setup no row is available, whatever its key.
    const std::shared_ptr<Setup> setup = setup_.lock();
    if (!setup || row < 0 || row >= model_.rowCount(zarn::ModelIndex::invalid()))
        return false;
    return isPageAvailable(setup->displayTypeInfo(), model_.item(row).key);
}

int SetupTab::rowOfPanel(const SetupPanel* panel) const
{
    for (std::size_t i = 0; i < panels_.size(); ++i)
        if (panels_[i] == panel)
            return static_cast<int>(i);
    // Also the answer for a null panel; isRowAvailable() turns -1 down, so callers may pass the
    // result straight on.
    return -1;
}

int SetupTab::selectedRow() const
{
    // Asks for the selection in terms of model_, since a row of the filtered list would name the
    // wrong page as soon as one above it is hidden.
    const zarn::ModelSelection selection = grid_->selectionIn(&model_);
    if (selection.isEmpty())
        return -1;
    const int row = selection.first().row();
    return row >= 0 && row < model_.rowCount(zarn::ModelIndex::invalid()) ? row : -1;
}

SetupPanel* SetupTab::currentPanel() const
{
    return dynamic_cast<SetupPanel*>(container_->currentPage());
}

void SetupTab::onPageSelected(const zarn::ModelSelection& selection)
{
    // An emptied selection leaves the current page on show.
    if (selection.isEmpty())
        return;
    const int row = selection.first().row();
    if (row < 0 || row >= model_.rowCount(zarn::ModelIndex::invalid()))
        return;
    container_->setCurrentPage(model_.item(row).panel);
}

bool SetupTab::selectPanelPage(const SetupPanel* panel)
{
    const int row = rowOfPanel(panel);
    // A hidden row cannot be selected: nothing would show it.
    if (row < 0 || !isRowAvailable(row))
        return false;
    grid_->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
    // The list may hold this row already and then tells nobody.
    container_->setCurrentPage(panels_[static_cast<std::size_t>(row)]);
    return true;
}

bool SetupTab::selectFirstAvailablePage()
{
    // Tries the pages in list order. On a display with no name, monochrome LEDs and no odometer
    // but with lap timing, rows 0 to 2 are refused and row 3 is shown. As "page_select" is offered
    // for every display, the search fails only without a setup.
    for (SetupPanel* panel : panels_)
        if (selectPanelPage(panel))
            return true;
    return false;
}

void SetupTab::setSetup(std::shared_ptr<Setup> setup)
{
    vantic::panels::AppPanel::setSetup(setup);
    // Set before the panels attach and the list is filtered, because isRowAvailable() judges rows
    // by this setup.
    setup_ = setup;
    // The result is not needed: a panel that fails has logged it and hidden its controls, and the
    // loop goes on to the next one.
    for (SetupPanel* panel : panels_)
        panel->attachSetup(setup);
    // Both are read before the refilter, which may change them. Afterwards a page that is still
    // available is selected again, unless the list had no selection and the page did not change;
    // then the list stays unselected.
    const int selected = selectedRow();
    SetupPanel* shown = currentPanel();
    // Refiltering may move the list's selection onto another row's page.
    proxy_.refilter();
    if (!setup)
        return;
    if (!isRowAvailable(rowOfPanel(shown)))
        selectFirstAvailablePage();
    else if (selected >= 0 || currentPanel() != shown)
        selectPanelPage(shown);
}

// A pointer to a virtual member still calls the panel's override. Pages that override nothing
// ignore the commands and answer false to the queries.
void SetupTab::selectAll() { forwardToPanel(&SetupPanel::selectAll); }
void SetupTab::selectNone() { forwardToPanel(&SetupPanel::selectNone); }
void SetupTab::cut() { forwardToPanel(&SetupPanel::cut); }
void SetupTab::copy() { forwardToPanel(&SetupPanel::copy); }
void SetupTab::paste() { forwardToPanel(&SetupPanel::paste); }
bool SetupTab::deleteSelection() { return forwardToPanel(&SetupPanel::deleteSelection); }
bool SetupTab::canCut() { return forwardToPanel(&SetupPanel::canCut); }
bool SetupTab::canCopy() { return forwardToPanel(&SetupPanel::canCopy); }
bool SetupTab::canPaste() { return forwardToPanel(&SetupPanel::canPaste); }
bool SetupTab::canDelete() { return forwardToPanel(&SetupPanel::canDelete); }
bool SetupTab::canSelectAll() { return forwardToPanel(&SetupPanel::canSelectAll); }
bool SetupTab::canSelectNone() { return forwardToPanel(&SetupPanel::canSelectNone); }

bool SetupTab::navigateTo(const zarn::RCPtr<SetupItem>& item)
{
    // The first panel that claims the item decides. If its page is hidden the answer is false, and
    // no later panel is asked.
    for (SetupPanel* panel : panels_)
        if (panel->ownsItem(item))
            return selectPanelPage(panel);
    return false;
}

zarn::String SetupTab::currentPageKey()
{
    // Taken from the list's selection and not from the container, so the key is empty while
    // nothing is selected, even with a page on show.
    const int row = selectedRow();
    return row >= 0 ? model_.item(row).key : zarn::String();
}

bool SetupTab::showPageByKey(const zarn::String& key)
{
    if (setup_.expired())
        return false;
    // Compares keys, not the translated labels, so the result does not depend on the language. A
    // page that is found but hidden gives false.
    for (std::size_t i = 0; i < panels_.size(); ++i)
        if (model_.item(static_cast<int>(i)).key == key)
            return selectPanelPage(panels_[i]);
    return false;
}

} // namespace vantic::setuptab
