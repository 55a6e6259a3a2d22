/*
 * Lists the monitored channels in a grid and turns Add and Remove into changes to the items of the
 * monitor gauge group. Loading a setup fetches two channel lists, one to choose from and one that
 * also holds hidden channels for lookups, and then refresh derives the grid rows from the group.
 * Adding and removing write only to the store, each inside an undo scope; the rows are brought in
 * line by refresh, which addChannel calls itself because it selects the new row afterwards.
 */
#include "setuptab/MonitorSetupPanel.h"

#include <wx/sizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/MonitorChannelModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/GenericModelEditor.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace vantic::setuptab {

namespace {

namespace gw = zarn::gui::wx;

// What a monitored channel may be: any output or input channel.
constexpr uint32_t kMonitorChannelMask = 3;
// Add and Remove below the list, a header, typing edits the cell.
constexpr int kMonitorEditorOptions = gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton |
                                      gw::GenericModelEditor::kColumnHeader | gw::GenericModelEditor::kTypingEdits |
                                      gw::GenericModelEditor::kButtonsBelow;
constexpr int kMonitorMinColumnWidth = 48;
constexpr int kMonitorMinGridWidth = 320;
// Used for the page's minimum height, counted in default rows: a row height of 20 gives 19 * 20 =
// 380.
constexpr int kMonitorVisibleRows = 19;

// The store item a monitor entry refers to for the picked channel.
zarn::RCPtr<SetupItem> monitoredItemOf(Channel& channel)
{
    // A channel without a setup part, or whose item is no longer valid, gives null. addChannel
    // uses this as its test for a channel that can be stored.
    const zarn::GuardedPtr<SetupChannel> own = channel.partChannel();
    const zarn::RCPtr<SetupItem> item = own ? own->item() : nullptr;
    return item && item->isValid() ? item : nullptr;
}

} // namespace

// The buttons work on the store; the list follows the store at refresh.
class MonitorSetupPanel::ListEditor : public gw::GenericModelEditor {
public:
    // Runs while the panel is still being constructed, so it may only keep the reference and must
    // not call into the panel.
    explicit ListEditor(MonitorSetupPanel& panel) : panel_(panel) {}

protected:
    void onAdd() override
    {
        // Ends an open cell edit first, so that typed text reaches the row it belongs to before
        // the rows change.
        closeEditor(zarn::CloseEditorAction::Commit);
        panel_.addFromChooser();
    }
    void onRemove() override
    {
        closeEditor(zarn::CloseEditorAction::Commit);
        panel_.removeSelected();
    }

private:
    MonitorSetupPanel& panel_;
};

MonitorSetupPanel::MonitorSetupPanel(wxWindow* parent)
    : SetupPanel(parent, "MonitorSetupPanel"), model_(std::make_unique<channels::MonitorChannelModel>()),
      editor_(std::make_unique<ListEditor>(*this))
{
    auto* title = new gw::LabelDivider(this, zarn::translate(u"Monitor Channels"));
    gw::setHelpId("MonitorSetupPanel/box", title);
    // Creates the grid and the buttons, so it has to run before they are fetched and set up below.
    wxBoxSizer* list = editor_->createGrid(this, kMonitorEditorOptions);
    editor_->setEditorFactory(model_.get());
    editor_->setModel(model_.get());
    gw::AbstractModelGrid* shown = editor_->grid();
    gw::setHelpId("MonitorSetupPanel/grid", shown);
    if (gw::Button* remove = editor_->button(gw::GenericModelEditor::Remove))
        gw::setHelpId("MonitorSetupPanel/deleteButton", remove);
    if (gw::Button* add = editor_->button(gw::GenericModelEditor::Add))
        gw::setHelpId("MonitorSetupPanel/addButton", add);
    // Several rows can be selected at once; removeSelected takes them all out in one undo step.
    shown->setSelectionMode(gw::AbstractModelGrid::kSelectExtended);
    shown->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(this, kMonitorMinColumnWidth)));
    shown->SetMinSize(wxSize(gw::scaleByDpi(this, kMonitorMinGridWidth), -1));

    // Only its chooser dialog is used.
    chooser_ = new channels::ChannelPicker(this, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
    chooser_->Hide();

    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(list, 1, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);
    const int rowHeight = static_cast<int>(shown->rowAxis().defaultSize());
    // The lower bound of 1 keeps the minimum height positive even if the grid reports a default
    // row size below one.
    SetMinSize(wxSize(-1, kMonitorVisibleRows * std::max(rowHeight, 1)));
}

MonitorSetupPanel::~MonitorSetupPanel()
{
    unwatch(group_);
    // The grid is a child window and outlives the model it shows.
    editor_->setModel(nullptr);
    // The model also serves as the editor factory, so this second pointer to it has to go as well.
    editor_->setEditorFactory(nullptr);
}

// Defined here because the header only declares ListEditor, and converting it to its base class
// needs the full definition.
gw::GenericModelEditor& MonitorSetupPanel::editor() const noexcept
{
    return *editor_;
}

gw::AbstractModelGrid* MonitorSetupPanel::grid() const
{
    return editor_->grid();
}

bool MonitorSetupPanel::isMonitorEntry(SetupItem& item)
{
    // The record counts, not its target: an entry whose channel is gone
    // still has it.
    return item.hasReference(setupgauges::kMonitorReference);
}

bool MonitorSetupPanel::watchesHiddenChannel(const zarn::RCPtr<SetupItem>& entry) const
{
    // The program watches channels of its own (the lap-timing collator, the
    // LED rules' bit channels): they are not the user's to see or remove.
    const Channel* channel = model_->traits().channelOf(entry);
    // A channel that is not found counts as not hidden, which keeps lost channels listed. This
    // depends on the lookup list including hidden channels: without them the program's own entries
    // would look lost and show up here.
    return channel && (channel->kindFlags() & ChannelKind::Hidden) != 0;
}

void MonitorSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    unwatch(group_);
    setup_ = std::move(setup);
    channels_ = {};
    allChannels_ = {};
    if (setup_) {
        watch(group_, setupgauges::monitorGaugeGroup(*setup_));
        if (SetupModel* document = setupModel())
            if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&document->channelModel())) {
                channels_ = unified->getFilterModel(kMonitorChannelMask);
                // The extra bit lets hidden channels through; they are used for lookups and are
                // not offered in the chooser, which gets channels_.
                allChannels_ = unified->getFilterModel(kMonitorChannelMask | ChannelKind::Hidden);
            }
    }
    // Both pointers are null without a setup or a unified channel model, which also takes the
    // previous setup's lists away from the model. They must be set before refresh, whose test for
    // hidden channels looks entries up through the model.
    model_->setChannels(channels_.get());
    model_->setLookupChannels(allChannels_.get());
    chooser_->setChannelModel(channels_);
    refresh();
}

void MonitorSetupPanel::refresh()
{
    if (!group_) {
        model_->clear();
        return;
    }
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    std::vector<zarn::RCPtr<SetupItem>> entries;
    // The group's size is signed; a negative value cast to size_t would ask for an enormous
    // reservation, so it is raised to 0 first.
    entries.reserve(static_cast<std::size_t>(std::max(group_->size(), 0)));
    // A lost channel keeps its entry listed, under its stored name, so that
    // it can still be removed.
    for (const zarn::RCPtr<SetupItem>& item : group_->items())
        if (item && item->isValid() && isMonitorEntry(*item) && !watchesHiddenChannel(item))
            entries.push_back(item);
    // Compares the item pointers in order, not the names. Rows A, B against entries A, B only
    // repaint, which leaves the rows and the selection on them alone; entries A, C rebuild the
    // list.
    if (entries == model_->rows()) {
        // Same entries: a channel may have been renamed or lost.
        grid()->Refresh();
        return;
    }
    model_->clear();
    if (entries.empty())
        return;
    model_->rows().assign(entries.begin(), entries.end());
    // The range is inclusive, so three entries are announced as rows 0 to 2. Without the early
    // return above, an empty list would give a last row of -1.
    model_->notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(entries.size()) - 1);
    model_->notifySelectionReset();
}

void MonitorSetupPanel::addFromChooser()
{
    if (!group_)
        return;
    {
        // The chooser starts empty: a cancelled choice adds nothing.
        const Updating updating(*this);
        chooser_->clearChannel();
    }
    if (chooser_->runSelectionDialog() != wxID_OK)
        return;
    // addChannel checks the group and the channel again, so a choice without a live store item
    // adds nothing.
    addChannel(chooser_->getChannel());
}

bool MonitorSetupPanel::addChannel(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* picked = channel.get();
    if (!group_ || !setup_ || !picked || !monitoredItemOf(*picked))
        return false;
    {
        // The inner block closes the scope before refresh runs, so the entry has its gauge type
        // and channel by the time the list is read.
        const SetupUndoScope scope = SetupUndoScope::openOrJoin(*setup_, zarn::translate(u"Add monitor channel"));
        const zarn::RCPtr<SetupItem> entry = group_->insertItem(-1);
        if (!entry)
            return false;
        entry->setValueT<uint16_t>(VID_GAUGE, setupgauges::kMonitorGaugeType);
        channels::MonitorChannelModelTraits::setChannel(entry, channel);
    }
    refresh();
    // Relies on the new entry being last in the group: with four rows after the refresh, row 3 is
    // selected.
    if (const int rows = model_->rowCount(); rows > 0)
        grid()->setBaseSelection(zarn::ModelSelection(zarn::ModelIndex(rows - 1, 0)));
    return true;
}

bool MonitorSetupPanel::removeSelected()
{
    if (!group_ || !setup_)
        return false;
    // Gathers the items before anything is removed, because row numbers shift as entries go: with
    // rows 1 and 2 selected, the old row 2 becomes row 1 once the first is gone and the list has
    // followed. The counted pointers also keep the items alive through the loop.
    std::vector<zarn::RCPtr<SetupItem>> chosen;
    for (const int row : editor_->baseSelection().uniqueRows())
        if (row >= 0 && row < model_->rowCount())
            if (const zarn::RCPtr<SetupItem>& entry = model_->item(row); entry && entry->isValid())
                chosen.push_back(entry);
    // Leaves before the undo scope opens, so Remove without a usable selection adds no step.
    if (chosen.empty())
        return false;
    const SetupUndoScope scope = SetupUndoScope::openOrJoin(*setup_, zarn::translate(u"Remove monitor channel"));
    // Validity is tested again for each entry, since the removals before it have already changed
    // the store.
    for (const zarn::RCPtr<SetupItem>& entry : chosen)
        if (entry->isValid())
            entry->remove();
    return true;
}

} // namespace vantic::setuptab
