/*
 * Shows a setup's channels in a sortable grid with buttons to add and remove them, a box for
 * predefined channels, a context menu and dragging. Rows pass from the filter model through a view
 * proxy and then the sort proxy to the grid, and rebind() builds that path again when the setup,
 * proxy, editor factory or box changes. Selections are handed out in rows of the filter model. As
 * renames and resets move rows, the selected channels are remembered and selected again later from
 * the event loop.
 */
#include <channels/lists/ChannelListPanel.h>

#include <channels/lists/ChannelListCopyData.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupNode.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/GridHeader.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/HeaderView.h"
#include "zarn/gui/wx/grid/HeaderViewGridAdapter.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/model/ModelSortPolicy.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ISettings.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <exception>
#include <utility>

namespace gw = zarn::gui::wx;

namespace channels {

namespace {

// Hides predefined channels from a filter model.
constexpr uint32_t kHidePredefined = 0x8;

// The box as the user left it, kept per kind of list for the next start.
zarn::String showPredefinedKey(uint32_t filterFlags)
{
    // Flags of 16, for example, give "ChannelList/16/showPredefined", so lists with different
    // filters remember their box separately.
    return zarn::fromUtf8("ChannelList/" + std::to_string(filterFlags) + "/showPredefined");
}

bool storedShowPredefined(uint32_t filterFlags)
{
    const zarn::ISettings* settings = zarn::appUserSettings();
    // Shown is the default, both without settings and when nothing has been stored yet.
    return settings == nullptr || settings->value(showPredefinedKey(filterFlags), zarn::Variant(true)).toBool();
}

void storeShowPredefined(uint32_t filterFlags, bool shown)
{
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValue(showPredefinedKey(filterFlags), zarn::Variant(shown));
}

// The text in lower case, code unit by code unit: enough for the order of
// names, and cheap, since the proxy sorts again after every change.
std::u16string lowerCase(const zarn::String& text)
{
    std::u16string key(text.begin(), text.end());
    for (char16_t& unit : key)
        if (unit < 0x80) {
            if (unit >= u'A' && unit <= u'Z')
                unit = static_cast<char16_t>(unit + (u'a' - u'A'));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
        }
    return key;
}

// Names in the order people read them: case ignored, ties as they were.
class CaselessNameSort final : public zarn::ModelSortPolicy {
public:
    // Rewrites the row numbers in place. Each key is built once per row, not once per comparison.
    // Rows 0 "rpm", 1 "Boost" and 2 "RPM" become 1, 0, 2 ascending and 0, 2, 1 descending: the
    // equal names keep their order both ways.
    void sort(const zarn::Model* model, zarn::ModelSortRows rows, int column, zarn::ModelSortMode mode) override
    {
        // Any other mode leaves the rows in the order they came in.
        if (mode != zarn::ModelSortMode::Ascending && mode != zarn::ModelSortMode::Descending)
            return;
        std::vector<std::pair<std::u16string, int>> keyed;
        keyed.reserve(rows.count);
        for (auto at = rows.begin(); at != rows.end(); ++at)
            keyed.emplace_back(lowerCase(model->text(zarn::ModelIndex(*at, column), zarn::kDisplayRole)), *at);
        const bool ascending = mode == zarn::ModelSortMode::Ascending;
        // Descending swaps the operands instead of reversing the result, which would also reverse
        // the ties.
        std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        auto at = rows.begin();
        for (const auto& entry : keyed)
            *at++ = entry.second;
    }
};

// Runs a callback of the grid's selection handling; a failure is logged and
// goes no further, so that one bad row cannot stop the grid's own handling.
// Whether it failed.
template <typename Body>
bool guarded(Body&& body)
{
    try {
        body();
        return false;
    } catch (const std::exception& failure) {
        zarn::logging::error("ChannelListPanel: ", failure.what());
        return true;
    }
}

gw::Icon listIcon(const char16_t* name)
{
    // Without an application there are no resources to draw from.
    return zarn::AppObject::instance() != nullptr ? gw::Icon(zarn::findThemedResource(name)) : gw::Icon();
}

} // namespace

// Builds the grid, proxies and controls but binds no model; that waits for rebind(). Flags of 0
// are replaced by 16, which then also names the stored setting.
ChannelListPanel::ChannelListPanel(wxWindow* parent, uint32_t filterFlags)
    : Panel(parent, wxS("ChannelListPanel")), filterFlags_(filterFlags != 0 ? filterFlags : 16u)
{
    grid_ = new gw::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    grid_->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    grid_->setHotUnit(gw::AbstractModelGrid::kUnitRows);
    grid_->setPreserveSelection(true);
    sorter_ = std::make_unique<CaselessNameSort>();
    sortProxy_.setSorter(sorter_.get());
    sortProxy_.setSource(&ownProxy_);
    grid_->setModel(&sortProxy_);
    // The header may turn out to be of another type, so header_ can stay null and is tested before
    // each use.
    if (auto* adapter = dynamic_cast<gw::HeaderViewGridAdapter*>(gw::GridHeader::create(*grid_))) {
        header_ = adapter->tieSort(sortProxy_);
        if (header_ != nullptr)
            zarn::AssignHelpId(gw::helpId("ChannelList/gridHeader"), header_);
    }
    sortProxy_.setSort(0, zarn::ModelSortMode::Ascending);
    if (header_ != nullptr) {
        header_->setSortIndicator(0, zarn::ModelSortMode::Ascending);
        header_->sortModeChanged.connect(this, [this] { postEnsureVisible(); });
    }
    findController_.attach(grid_);
    findController_.setColumn(0);

    emptyLabel_ = new gw::IconLabel(grid_->viewport(), listIcon(u"info.png"), zarn::translate(u"No Channels").str());
    auto* labelSizer = new wxBoxSizer(wxVERTICAL);
    labelSizer->Add(emptyLabel_, wxSizerFlags().Border(wxALL, gw::standardSpacing()));
    grid_->viewport()->SetSizer(labelSizer);

    showPredefined_ = new gw::CheckBox(this, zarn::translate(u"Show Predefined").str());
    // Set before the clicked handler is connected further down, so restoring the box neither
    // stores it again nor triggers a rebind.
    showPredefined_->SetValue(storedShowPredefined(filterFlags_));
    addButton_ = new gw::Button(this, wxID_ANY, zarn::String(), listIcon(u"plus.png"));
    removeButton_ = new gw::Button(this, wxID_ANY, zarn::String(), listIcon(u"delete.png"));
    addButton_->SetToolTip(gw::toWx(zarn::translate(u"Add").str()));
    removeButton_->SetToolTip(gw::toWx(zarn::translate(u"Remove").str()));

    zarn::AssignHelpId(gw::helpId("ChannelList/grid"), grid_);
    zarn::AssignHelpId(gw::helpId("ChannelList/showPredefined"), showPredefined_);
    zarn::AssignHelpId(gw::helpId("ChannelList/addButton"), addButton_);
    zarn::AssignHelpId(gw::helpId("ChannelList/removeButton"), removeButton_);

    auto* strip = new wxBoxSizer(wxHORIZONTAL);
    strip->Add(showPredefined_, wxSizerFlags().CentreVertical());
    strip->AddStretchSpacer();
    strip->Add(addButton_, wxSizerFlags().CentreVertical().Border(wxLEFT, gw::standardSpacing()));
    strip->Add(removeButton_, wxSizerFlags().CentreVertical().Border(wxLEFT, gw::standardSpacing()));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, wxSizerFlags(1).Expand());
    sizer->Add(strip, wxSizerFlags().Expand().Border(wxTOP, gw::standardSpacing()));
    SetSizer(sizer);

    ensureVisibleRequest.connect(this, [this] {
        guarded([this] {
            // The selected row, where the rows put it: after a rename ended
            // by Enter the renamed channel, after one ended by a click on
            // another row the clicked one, which is left where it was found.
            // The grid's current row is still the one the editor stood on.
            const zarn::ModelSelection selected = grid_->selection();
            const int row = !selected.isEmpty() ? selected.first().row() : grid_->currentRow();
            if (row >= 0)
                grid_->ensureCellVisible(row, 0);
        });
    });
    // Lets a press cancel a selection restore that is still waiting.
    grid_->cellPressed().connect(this, [this](gw::GridCellEvent&) { onGridPressed(); });
    grid_->selectionChanged().connect(this, [this](const zarn::ModelSelection&) {
        guarded([this] { onGridSelectionChanged(); });
    });
    // Posted rather than done at once, so that the edit can be committed and the rows sorted
    // before the row's place is looked up.
    grid_->editorClosing().connect(this, [this](wxWindow*, zarn::CloseEditorAction, bool&, bool&) { postEnsureVisible(); });
    grid_->contextMenu().connect(this, [this](zarn::ModelIndex index) { onGridContextMenu(index); });
    grid_->dragRequested().connect(this, [this](gw::GridCellEvent&) { onDragRequested(); });
    showPredefined_->clicked.connect(this, [this](bool shown) {
        storeShowPredefined(filterFlags_, shown);
        rebind();
    });
    addButton_->clicked().connect(this, [this] { addChannel(); });
    removeButton_->clicked().connect(this, [this] { removeSelected(); });

    // With no model yet, this disables both buttons and shows the empty label.
    updateButtons();
}

ChannelListPanel::~ChannelListPanel()
{
    // The proxies go before the grid: it lets go of them first.
    grid_->detachModel();
    findController_.attach(nullptr);
}

// A null setup unbinds the list through rebind(). The kind used for new channels keeps its last
// value then, and addChannel() does nothing without a model.
void ChannelListPanel::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
    if (setup_)
        newChannelKind_ = static_cast<int>(setup_->displayTypeInfo().channelListOption);
    rebind();
}

void ChannelListPanel::setViewProxy(ViewProxy* proxy)
{
    if (proxy == ownerProxy_)
        return;
    // The outgoing proxy is emptied before the switch, so it stops following a model this panel no
    // longer shows through it.
    viewProxy().setSource(nullptr);
    ownerProxy_ = proxy;
    sortProxy_.setSource(&viewProxy());
    rebind();
}

// Without a factory the unified model itself supplies the editors. The pointer is only borrowed,
// so the factory has to outlive its use by the grid.
void ChannelListPanel::setEditorFactory(zarn::ModelEditorFactory* factory)
{
    editorFactory_ = factory;
    rebind();
}

void ChannelListPanel::setCellRenderer(zarn::RCPtr<gw::GridCellRenderer> renderer)
{
    cellRenderer_ = std::move(renderer);
    if (cellRenderer_)
        grid_->setCellRenderer(cellRenderer_);
}

void ChannelListPanel::setEmptyText(const zarn::String& text)
{
    emptyLabel_->label()->SetLabel(gw::toWx(text));
    // The label's size changes with its text, so the viewport has to place it again.
    grid_->viewport()->Layout();
}

void ChannelListPanel::setColumnProportions(const std::vector<float>& proportions)
{
    grid_->setColumnFractions(proportions);
}

// Only the box disappears: rebind() still reads its value, so the stored choice goes on deciding
// whether predefined channels are listed.
void ChannelListPanel::hideShowPredefined()
{
    showPredefined_->Hide();
    Layout();
}

void ChannelListPanel::rebind()
{
    // No setup and a setup with another type of channel model are treated alike: both end in the
    // branch that unbinds everything.
    auto* unified = setup_ ? dynamic_cast<UnifiedChannelModel*>(&setup_->channelModel()) : nullptr;
    if (unified != nullptr) {
        // Read before model_ is replaced, because the selection is looked up through the old
        // model.
        const std::vector<zarn::GuardedPtr<Channel>> kept = selectedChannels();
        // The box adds a flag only when it is off: filter flags of 16 stay 16 with it on and
        // become 24 with it off.
        const uint32_t flags = filterFlags_ | (showPredefined_->GetValue() ? 0u : kHidePredefined);
        model_ = unified->getFilterModel(flags);
        connectModel();
        viewProxy().setSource(model_.get());
        grid_->setEditorFactory(editorFactory_ != nullptr ? editorFactory_ : unified);
        if (cellRenderer_)
            grid_->setCellRenderer(cellRenderer_);
        modelChanged.emit(zarn::GuardedPtr<ChannelFilterModel>(model_.get()));
        // Selecting marks the sort proxy for another sort: only when there is something to keep.
        if (!kept.empty() || !grid_->selection().isEmpty())
            selectChannels(kept);
    } else {
        grid_->setEditorFactory(nullptr);
        model_ = nullptr;
        connectModel();
        // Both proxies are emptied, whichever one is in use, so neither keeps a source.
        ownProxy_.setSource(nullptr);
        if (ownerProxy_ != nullptr)
            ownerProxy_->setSource(nullptr);
        // The empty pointer tells listeners to let go of the former model.
        modelChanged.emit(zarn::GuardedPtr<ChannelFilterModel>());
    }
    updateButtons();
}

// Drops the connections to the former model first, so its late signals cannot reach this panel,
// and forgets any selection held for it. With no model it only disconnects.
void ChannelListPanel::connectModel()
{
    rowsInserted_.disconnect();
    rowsRemoved_.disconnect();
    aboutToReset_.disconnect();
    modelReset_.disconnect();
    rowsChanged_.disconnect();
    keptSelection_.clear();
    holdingSelection_ = false;
    if (ChannelFilterModel* model = model_.get()) {
        rowsInserted_ = model->rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) { updateButtons(); });
        rowsRemoved_ = model->rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { updateButtons(); });
        // A rename re-sorts the rows and an undo rebuilds them: the selection
        // stays on its channels once the new order is in place.
        aboutToReset_ = model->aboutToReset.connect(this, [this] {
            // Taken while the old rows still exist; after the reset the selection could no longer
            // be traced to its channels.
            keptSelection_ = selectedChannels();
            holdingSelection_ = true;
        });
        modelReset_ = model->reset.connect(this, [this] {
            updateButtons();
            restoreSelectionLater();
        });
        // A changed name can move rows the notice does not name (the ones
        // between the old place and the new): the whole list draws again.
        rowsChanged_ = model->selectionChanged.connect(this, [this](const zarn::ModelSelection&, const zarn::Model*) {
            grid_->refreshAll();
            restoreSelectionLater();
        });
    }
}

void ChannelListPanel::updateButtons()
{
    ChannelFilterModel* model = model_.get();
    addButton_->Enable(model != nullptr);
    removeButton_->Enable(model != nullptr && !grid_->selection().isEmpty());
    const bool empty = model == nullptr || model->rowCount() == 0;
    // The layout runs only when the label really appears or disappears, as this is called for
    // every row and selection change.
    if (emptyLabel_->IsShown() != empty) {
        emptyLabel_->Show(empty);
        emptyLabel_->GetParent()->Layout();
    }
}

// The grid selects in sorted rows; this maps them back to rows of the filter model, the numbering
// model->item() and removeRows() expect.
zarn::ModelSelection ChannelListPanel::selection() const
{
    return model_.get() != nullptr ? grid_->selectionIn(model_.get()) : zarn::ModelSelection();
}

std::vector<zarn::GuardedPtr<Channel>> ChannelListPanel::selectedChannels() const
{
    std::vector<zarn::GuardedPtr<Channel>> channels;
    ChannelFilterModel* model = model_.get();
    if (model == nullptr)
        return channels;
    std::vector<int> rows = selection().uniqueRows();
    // Sorting gives the channels in model row order whatever order the selection holds them in, so
    // copies and drags come out the same for the same selection.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows)
        if (zarn::GuardedPtr<Channel> channel = model->item(row))
            channels.push_back(std::move(channel));
    return channels;
}

// Gives a channel only when exactly one is selected; none or several yield an empty pointer.
zarn::GuardedPtr<Channel> ChannelListPanel::getSelectedChannel() const
{
    std::vector<zarn::GuardedPtr<Channel>> channels = selectedChannels();
    return channels.size() == 1 ? channels.front() : zarn::GuardedPtr<Channel>();
}

// Takes rows of the filter model, not of the sorted grid. An empty selection clears the grid's
// without scrolling.
void ChannelListPanel::selectInGrid(const zarn::ModelSelection& selection)
{
    grid_->setBaseSelection(selection);
    if (!selection.isEmpty())
        grid_->ensureFirstVisible(selection);
}

// Channels the model does not list, such as ones its filter now hides, are skipped. An empty list
// therefore clears the selection.
void ChannelListPanel::selectChannels(const std::vector<zarn::GuardedPtr<Channel>>& channels)
{
    ChannelFilterModel* model = model_.get();
    if (model == nullptr)
        return;
    zarn::ModelSelection selection;
    for (const zarn::GuardedPtr<Channel>& channel : channels)
        if (const zarn::ModelIndex index = model->indexOf(channel); index.isValid())
            selection.add(index);
    selectInGrid(selection);
}

// Returns false and leaves the current selection as it is when the item has no row in this list.
bool ChannelListPanel::selectItem(const zarn::RCPtr<SetupItem>& item)
{
    ChannelFilterModel* model = model_.get();
    if (model == nullptr)
        return false;
    Channel* channel = model->findByItem(item);
    const zarn::ModelIndex index = channel ? model->indexOf(zarn::GuardedPtr<Channel>(channel)) : zarn::ModelIndex();
    if (!index.isValid())
        return false;
    selectInGrid(zarn::ModelSelection(index));
    return true;
}

void ChannelListPanel::onGridSelectionChanged()
{
    // While a restore is due, changes come from rows being moved, so they must not overwrite the
    // channels to be restored. Listeners are still told.
    if (!holdingSelection_)
        keptSelection_ = selectedChannels();
    updateButtons();
    selectionChanged.emit(selection());
}

// Waits for the event loop so that the model and proxies have finished moving rows. Several
// notices before then share one restore, and the hold stays on until it runs.
void ChannelListPanel::restoreSelectionLater()
{
    holdingSelection_ = true;
    if (restorePending_)
        return;
    restorePending_ = true;
    CallAfter([this, generation = restoreGeneration_] {
        // A press since then has raised the generation. If it was 4 when queued and is 5 now, this
        // call leaves without touching the flags, which may already belong to a newer restore.
        if (generation != restoreGeneration_)
            return;
        restorePending_ = false;
        holdingSelection_ = false;
        if (model_.get() == nullptr)
            return;
        const std::vector<zarn::GuardedPtr<Channel>> kept = keptSelection_;
        // Selects only if the channels differ, so an unchanged selection causes no extra signals
        // or scrolling.
        if (!kept.empty() && selectedChannels() != kept)
            selectChannels(kept);
        // Reads back what was really selected, which drops channels that no longer have a row.
        keptSelection_ = selectedChannels();
    });
}

// A press in the list is the user's choice: an edit committed as the focus
// came here (a rename re-sorts the rows) must not take it back.
void ChannelListPanel::onGridPressed()
{
    if (!restorePending_ && !holdingSelection_)
        return;
    // The queued call cannot be withdrawn, so it is made outdated instead; clearing the flags lets
    // a later change queue a new one.
    ++restoreGeneration_;
    restorePending_ = false;
    holdingSelection_ = false;
}

void ChannelListPanel::postEnsureVisible()
{
    zarn::gui::wx::postToMainThread(ensureVisibleRequest);
}

void ChannelListPanel::addChannel()
{
    ChannelFilterModel* model = model_.get();
    if (model == nullptr)
        return;
    // Making the channel can run handlers that close this panel or bind another model, so both are
    // checked before the new row is used.
    const zarn::GuardedPtr<ChannelListPanel> alive(this);
    const zarn::ModelIndex made = model->indexForKind(newChannelKind_);
    if (alive && made.isValid() && model_.get() == model) {
        selectInGrid(zarn::ModelSelection(made));
        // The insert's pending restore must bring back the new row, not the one selected before.
        keptSelection_ = selectedChannels();
    }
}

void ChannelListPanel::removeSelected()
{
    ChannelFilterModel* model = model_.get();
    if (model == nullptr)
        return;
    const zarn::ModelSelection doomed = selection();
    if (doomed.isEmpty())
        return;
    grid_->closeEditor(zarn::CloseEditorAction::Commit);
    std::vector<int> rows = doomed.uniqueRows();
    // The lowest removed row is where the selection goes next, so the user can go on removing.
    const int first = rows.empty() ? 0 : *std::min_element(rows.begin(), rows.end());
    const zarn::GuardedPtr<ChannelListPanel> alive(this);
    try {
        model->removeRows(doomed);
    } catch (const zarn::Exception& refusal) {
        // A refusal (a predefined channel) removed nothing; the event loop
        // would report it as a program fault.
        if (alive)
            gw::messageBoxOrQueue(refusal.message(), this);
        return;
    }
    // Removal may also have closed the panel or changed its model, and then the row numbers mean
    // nothing here.
    if (!alive || model_.get() != model)
        return;
    const int count = model->rowCount();
    // Capped at the last row: removing rows 4 and 5 of six leaves four, and min(4, 3) selects row
    // 3. An emptied list clears the selection.
    if (count > 0)
        selectInGrid(zarn::ModelSelection(zarn::ModelIndex(std::min(first, count - 1), 0)));
    else
        selectInGrid(zarn::ModelSelection());
}

void ChannelListPanel::copyNames()
{
    zarn::String text;
    // Every name ends with a line break, the last one too. Channels that have since gone are
    // skipped.
    for (const zarn::GuardedPtr<Channel>& entry : selectedChannels())
        if (Channel* channel = entry.get()) {
            text += channel->name();
            text += u'\n';
        }
    wxClipboardLocker clipboard;
    if (!clipboard)
        return;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(gw::toWx(text)));
}

std::unique_ptr<gw::MenuPopup> ChannelListPanel::createContextMenu(const zarn::ModelIndex& index)
{
    auto menu = std::make_unique<gw::MenuPopup>();
    menu->appendItem(gw::toWx(zarn::translate(u"Copy Names").str()), [this] { copyNames(); });
    ChannelFilterModel* model = model_.get();
    const zarn::GuardedPtr<Channel> channel = model != nullptr ? model->item(index.row()) : zarn::GuardedPtr<Channel>();
    if (channel && (channel->kindFlags() & ChannelKind::CanReceived) != 0) {
        menu->appendSeparator();
        // The entry holds a guarded pointer and looks the channel up again when chosen, since it
        // may be gone by then. Without a primary channel nothing is requested.
        menu->appendItem(gw::toWx(zarn::translate(u"Show in CAN tab").str()), [this, channel] {
            if (Channel* alive = channel.get())
                if (SetupChannel* primary = alive->primaryChannel().get())
                    showInCanTabRequested.emit(primary->item());
        });
    }
    return menu;
}

void ChannelListPanel::onGridContextMenu(const zarn::ModelIndex& index)
{
    std::unique_ptr<gw::MenuPopup> menu = createContextMenu(index);
    // PopupMenu() returns once the menu is closed, so the local pointer keeps it alive for long
    // enough.
    PopupMenu(menu.get());
}

// Built from the selection at the time of the call; the caller owns the result.
std::unique_ptr<wxDataObject> ChannelListPanel::createDragData() const
{
    auto data = std::make_unique<ChannelListCopyData>(setup_.get());
    data->setChannels(selectedChannels());
    return data;
}

void ChannelListPanel::onDragRequested()
{
    if (model_.get() == nullptr || grid_->selection().isEmpty())
        return;
    std::unique_ptr<wxDataObject> data = createDragData();
    // The drop source only refers to the data, which must live until DoDragDrop() returns at the
    // end of the drag. Only copying is offered, so a drop never asks the list to give up its
    // channels.
    wxDropSource source(*data, grid_);
    source.DoDragDrop(wxDrag_CopyOnly);
}

} // namespace channels
