/*
 * Runs the commands above a file browser panel: each tool is an action whose trigger either calls
 * one of the bar's own methods or is passed on to the attached panel. The panel is attached first,
 * buildTools then makes the actions and both boxes, and setFilters comes after it because it fills
 * a box that must already exist. Folder changes return through folderChanged, and updateToolStates
 * works out what is enabled from the panel's history, its folder and the favourites box. The
 * syncing_ flag tells moves of the favourites box made by code from the user's own, as only the
 * latter may navigate.
 */
#include "files/FileBrowserToolBar.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/settings.h>

#include "files/FileBrowserPanel.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/bars/FileBrowserToolBarArt.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/files/FileTypeFilter.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/os/Path.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace vantic::files {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

gw::Icon toolIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    if (wxTheApp == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(String(name)));
}

} // namespace

FileBrowserToolBar::FileBrowserToolBar(wxWindow* parent) : AuiToolBar(parent)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    // The tool bar takes ownership of the art provider, so it is not deleted here.
    SetArtProvider(new gw::FileBrowserToolBarArt);
}

FileBrowserToolBar::~FileBrowserToolBar()
{
    gw::ActionHandler& handler = gw::ActionHandler::instance();
    handler.removeWindow(this);
    handler.unbindWindow(this);
    // The box is a child window and is destroyed by the base class, after favourites_ is gone as a
    // member. Detaching the model here keeps the box from reading a dead list. It is null when
    // buildTools never ran.
    if (favouritesCombo_ != nullptr)
        favouritesCombo_->setModel(nullptr);
    for (auto& action : actions_)
        action.reset();
}

void FileBrowserToolBar::setPanel(FileBrowserPanel* panel)
{
    panel_ = panel;
    // This only listens for later folder changes; it does not refresh the tools itself. With the
    // panel attached before buildTools, the update that ends buildTools shows the right states
    // from the start.
    if (panel_ != nullptr)
        panel_->folderChanged.connect(this, [this](zarn::ShellPath) { updateToolStates(); });
}

void FileBrowserToolBar::buildTools(const String& favouritesFolder)
{
    // Loaded before the favourites box is given the list as its model further down.
    favourites_.load(favouritesFolder);
    struct ToolRow {
        const char16_t* icon;
        const char16_t* label;
        const char16_t* tip;
        void (FileBrowserToolBar::*run)();
    };
    // The rows must stay in the order of the Tool enum, because the row index is cast to a Tool
    // and also picks the slot in actions_. A null run means the command belongs to the panel.
    static constexpr ToolRow kTools[kToolCount] = {
        {u"arrow-back.png", u"Back", u"Back", nullptr},
        {u"arrow-forward.png", u"Forward", u"Forward", nullptr},
        {u"arrow-up.png", u"Up", u"Up", nullptr},
        {u"refresh.png", u"Refresh\tF5", u"Refresh", nullptr},
        {u"folder.png", u"New Folder", u"New Folder", nullptr},
        {u"star-filled.png", u"Add Favourite", u"Add Favourite", &FileBrowserToolBar::addFavourite},
        {u"star-border.png", u"Remove Favourite", u"Remove Favourite", &FileBrowserToolBar::removeFavourite},
    };
    // Reads panel_ when the tool is used, not when it is built, so a panel set later is the one
    // that gets the command. The favourite tools have their own run method and do not come here.
    const auto panelCommand = [this](Tool tool) {
        if (panel_ == nullptr)
            return;
        switch (tool) {
        case kBack: panel_->back(); break;
        case kForward: panel_->forward(); break;
        case kUp: panel_->up(); break;
        case kRefresh: panel_->refresh(); break;
        case kNewFolder: panel_->newFolder(); break;
        default: break;
        }
    };
    for (int i = 0; i < kToolCount; ++i) {
        const ToolRow& row = kTools[i];
        auto action = std::make_unique<gw::Action>();
        action->set(this, zarn::translate(row.label).str(), {}, toolIcon(row.icon));
        action->setCustomToolTip(zarn::translate(row.tip).str());
        const Tool tool = static_cast<Tool>(i);
        // The method pointer and panelCommand are captured by value, since both the row reference
        // and the local lambda end with buildTools.
        action->triggered().connect(this, [this, tool, run = row.run, panelCommand](bool, gw::ActionEventArgs& args) {
            if (run != nullptr)
                (this->*run)();
            else
                panelCommand(tool);
            args.handled = true;
            // Refreshed after the command as well as on folderChanged, so a command that leaves
            // the folder alone still updates the tools.
            updateToolStates();
        });
        actions_[static_cast<size_t>(i)] = std::move(action);
    }

    // The height follows the font: a character height of 16 gives boxes 24 high.
    const int comboHeight = gw::defaultCharHeight() + 8;
    SetToolBitmapSize(FromDIP(wxSize(16, 16)));
    for (int i = kBack; i <= kNewFolder; ++i)
        actions_[static_cast<size_t>(i)]->addToAuiToolBar(this);
    AddSeparator();
    const wxString typeText = gw::toWx(zarn::translate(u"Type").str());
    AddLabel(wxID_ANY, typeText, GetTextExtent(typeText).x - 2);
    filterCombo_ = new gw::ComboBox(this, wxCB_READONLY);
    filterCombo_->SetName("fileBrowserFilter");
    filterCombo_->SetToolTip(gw::toWx(zarn::translate(u"Select File Filter").str()));
    filterCombo_->SetMinSize(wxSize(FromDIP(kFilterComboWidth), comboHeight));
    filterCombo_->SetSize(filterCombo_->GetMinSize());
    AddControl(filterCombo_);
    AddSeparator();
    actions_[kAddFavourite]->addToAuiToolBar(this);
    actions_[kRemoveFavourite]->addToAuiToolBar(this);
    favouritesCombo_ = new gw::ModelComboBox(this, wxCB_READONLY);
    favouritesCombo_->SetName("fileBrowserFavourites");
    favouritesCombo_->SetToolTip(gw::toWx(zarn::translate(u"Select Favourite Folder").str()));
    favouritesCombo_->SetMinSize(wxSize(FromDIP(120), comboHeight));
    favouritesCombo_->SetSize(favouritesCombo_->GetMinSize());
    favouritesCombo_->setModel(&favourites_);
    AddControl(favouritesCombo_);
    // An AUI tool bar lays out its items only when realized, so this comes after the last tool and
    // box are added.
    Realize();

    filterCombo_->indexChanged().connect(this, [this](int) { applyFilter(); });
    // Connected after the model is set, so filling the box cannot send the panel anywhere. An
    // invalid index becomes row -1, which goToFavourite ignores. The tool states follow even while
    // syncing_ is set, because Remove Favourite depends on the box.
    favouritesCombo_->currentChanged().connect(this, [this](zarn::ModelIndex index) {
        if (!syncing_)
            goToFavourite(index.isValid() ? index.row() : -1);
        updateToolStates();
    });
    updateToolStates();
    gw::ActionHandler::instance().refresh();
}

void FileBrowserToolBar::setFilters(const String& filterText)
{
    // The box entries and patterns_ are parallel lists, so both are emptied and refilled together:
    // entry 1 of the box stands for patterns_[1].
    filterCombo_->clear();
    patterns_.clear();
    filterText_ = filterText;
    std::vector<gw::FileTypeChoice> choices;
    gw::parseFileTypeFilter(filterText, choices);
    std::vector<String> descriptions;
    for (const auto& [description, pattern] : choices) {
        descriptions.push_back(description);
        patterns_.push_back(pattern);
    }
    filterCombo_->appendItems(descriptions);
    if (!descriptions.empty())
        filterCombo_->setSelection(0);
    fitFilterCombo();
    // Called directly, so the first pattern reaches the panel whether or not setSelection raises
    // indexChanged.
    applyFilter();
}

void FileBrowserToolBar::fitFilterCombo()
{
    // Some display types' locked-setup patterns are longer than the usual width.
    const wxSize size(std::max(FromDIP(kFilterComboWidth), filterCombo_->bestComboSize().x),
                      filterCombo_->GetMinSize().y);
    // The width is the larger of the usual one and what the entries need. At 100% scaling a best
    // width of 300 gives 300, and one of 150 gives 220, so a later, shorter filter list narrows
    // the box again. An unchanged size skips the new layout.
    if (size == filterCombo_->GetMinSize())
        return;
    filterCombo_->SetMinSize(size);
    filterCombo_->SetSize(size);
    // The bar's item keeps its own minimum size apart from the control's, so both are set before
    // Realize measures the bar again.
    if (wxAuiToolBarItem* item = FindTool(filterCombo_->GetId()))
        item->SetMinSize(size);
    Realize();
    if (wxWindow* parent = GetParent())
        parent->Layout();
}

void FileBrowserToolBar::applyFilter()
{
    // Without a valid selection the panel keeps the filter it had.
    const int index = filterCombo_->selection();
    if (panel_ != nullptr && index >= 0 && index < static_cast<int>(patterns_.size()))
        panel_->setFilter(patterns_[static_cast<size_t>(index)]);
}

void FileBrowserToolBar::selectFavouriteOf(const zarn::ShellPath& path)
{
    // When the chosen favourite already points at the folder it stays chosen, which matters if
    // several favourites share a target. Otherwise the loop runs to the end and the last match
    // wins.
    const zarn::ModelIndex current = favouritesCombo_->currentIndex();
    if (current.isValid() && favourites_.item(current.row()).target == path)
        return;
    int found = -1;
    for (int row = 0; row < favourites_.rowCount(zarn::ModelIndex::invalid()); ++row) {
        if (favourites_.item(row).target == path)
            found = row;
    }
    syncing_ = true;
    favouritesCombo_->setCurrentIndex(found >= 0 ? zarn::ModelIndex(found, 0) : zarn::ModelIndex::invalid());
    syncing_ = false;
    updateToolStates();
}

void FileBrowserToolBar::goToFavourite(int row)
{
    if (panel_ == nullptr || row < 0 || row >= favourites_.rowCount(zarn::ModelIndex::invalid()))
        return;
    const FavouriteLink& link = favourites_.item(row);
    const String folder = link.target.fileSystemPath();
    if (folder.empty() || !zarn::directoryExists(folder)) {
        // Names the folder as well as the link allows: its resolved path, else the stored target
        // path, else the text shown in the box.
        const String shown = !folder.empty() ? folder : !link.targetPath.empty() ? link.targetPath : link.displayText();
        showError(zarn::translate(u"The folder \"%1\" does not exist.").arg(shown).str());
        // The box goes back to what the panel shows.
        selectFavouriteOf(panel_->current());
        return;
    }
    panel_->navigate(zarn::ShellPath(folder));
}

void FileBrowserToolBar::addFavourite()
{
    if (panel_ == nullptr || panel_->current().isEmpty())
        return;
    // The folder's own name is offered as the default. An empty answer adds nothing.
    const String name = gw::msgbox::AppGetTextFromUser(
        zarn::translate(u"Please enter a display name for the favourite").str(),
        zarn::fileName(panel_->currentPathText()), toolIcon(u"star-filled.png"), this,
        zarn::translate(u"Add Favourite").str());
    if (name.empty())
        return;
    String error;
    if (!favourites_.add(panel_->current(), name, error)) {
        showError(error);
        return;
    }
    syncing_ = true;
    // Chooses the new favourite as the last row, which counts on add appending: with four
    // favourites after the add, that is row 3. The panel already shows this folder, so syncing_
    // holds back the navigation.
    favouritesCombo_->setCurrentIndex(zarn::ModelIndex(favourites_.rowCount(zarn::ModelIndex::invalid()) - 1, 0));
    syncing_ = false;
}

void FileBrowserToolBar::removeFavourite()
{
    const zarn::ModelIndex current = favouritesCombo_->currentIndex();
    if (!current.isValid())
        return;
    String error;
    if (!favourites_.removeFavourite(current.row(), error)) {
        showError(error);
        return;
    }
    syncing_ = true;
    // The box is left empty rather than moved to a neighbouring favourite, and the panel stays in
    // its folder. After a failed removal the choice is kept.
    favouritesCombo_->setCurrentIndex(zarn::ModelIndex::invalid());
    syncing_ = false;
}

void FileBrowserToolBar::updateToolStates()
{
    // The panel may announce a folder before buildTools has run. All actions are made in one loop,
    // so the first stands for the rest.
    if (actions_[kBack] == nullptr)
        return;
    const bool havePanel = panel_ != nullptr;
    actions_[kBack]->setEnabled(havePanel && panel_->history().canGoBack());
    actions_[kForward]->setEnabled(havePanel && panel_->history().canGoForward());
    // There is nothing above the root folder.
    actions_[kUp]->setEnabled(havePanel && !panel_->current().isEmpty() && panel_->currentPathText() != u"/");
    actions_[kRefresh]->setEnabled(havePanel);
    actions_[kNewFolder]->setEnabled(havePanel);
    actions_[kAddFavourite]->setEnabled(havePanel && !panel_->currentPathText().empty());
    actions_[kRemoveFavourite]->setEnabled(favouritesCombo_ != nullptr && favouritesCombo_->currentIndex().isValid());
}

void FileBrowserToolBar::showError(const String& message)
{
    // While message boxes are suppressed the text goes to the log, so no modal box holds up the
    // run.
    if (gw::msgbox::messageBoxSuppressCount() != 0)
        zarn::logging::warning("FileBrowserToolBar: ", message);
    else
        gw::msgbox::AppMessageBox(message, wxOK | wxICON_WARNING, this);
}

} // namespace vantic::files
