/*
 * Shows a channel filter model as a drop-down and holds the picked channel apart from the list.
 * Model signals lead to rebuild, which fills offered_ and the visible names in the same order;
 * choices by the user and by code meet in setChannel, the only place that changes pick_ and emits
 * channelChanged. Entry 0 is the none entry, so entry n stands for offered_[n - 1].
 */
#include "setuptab/ChannelPicker.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/document/SetupNode.h>

#include "zarn/gui/wx/core/StringWx.h"

namespace vantic::setuptab {

namespace {

// The flags of a channel that stands for one setup item.
constexpr uint32_t kChannelPickerItemKind = 0x400;

} // namespace

ChannelPicker::ChannelPicker(wxWindow* parent)
    : wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, "zarnpanel")
{
    Bind(wxEVT_CHOICE, &ChannelPicker::onChoice, this);
    rebuild();
}

ChannelPicker::~ChannelPicker()
{
    for (zarn::SignalConnection& connection : connections_)
        connection.disconnect();
}

void ChannelPicker::setChannelModel(zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> model)
{
    // The old model's signals are cut first, since each of them would rebuild the list from
    // whatever model_ then holds. pick_ stays as it is, even if the new model does not offer it.
    for (zarn::SignalConnection& connection : connections_)
        connection.disconnect();
    connections_.clear();
    model_ = std::move(model);
    if (channels::ChannelFilterModel* filter = model_.get()) {
        connections_.emplace_back(filter->reset.connect(this, [this] { rebuild(); }));
        connections_.emplace_back(
            filter->rowsInserted.connect(this, [this](const zarn::ModelIndex&, int, int) { rebuild(); }));
        connections_.emplace_back(
            filter->rowsRemoved.connect(this, [this](const zarn::ModelIndex&, int, int) { rebuild(); }));
    }
    rebuild();
}

void ChannelPicker::rebuild()
{
    offered_.clear();
    wxArrayString names;
    // The none entry has no text, as in the full picker's own list.
    names.Add(wxString());
    if (channels::ChannelFilterModel* filter = model_.get()) {
        const int rows = filter->rowCount(zarn::ModelIndex::invalid());
        for (int row = 0; row < rows; ++row) {
            offered_.push_back(filter->item(row));
            names.Add(zarn::gui::wx::toWx(filter->text(filter->index(row, 0, zarn::ModelIndex::invalid()),
                                                       zarn::kDisplayRole)));
        }
    }
    // Set replaces the entries and drops the selection, hence the showPick after it.
    Set(names);
    showPick();
}

// A pick that the list does not offer shows as the none entry but is still the pick.
void ChannelPicker::showPick()
{
    int selection = 0;
    if (Channel* pick = pick_.get()) {
        for (std::size_t i = 0; i < offered_.size(); ++i) {
            if (offered_[i].get() == pick) {
                selection = static_cast<int>(i) + 1;
                break;
            }
        }
    }
    if (GetSelection() != selection)
        SetSelection(selection);
}

void ChannelPicker::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    zarn::GuardedPtr<Channel> pick = channel;
    if (Channel* alive = pick.get()) {
        const zarn::GuardedPtr<UnifiedChannel> unified = alive->unifiedChannel();
        if (UnifiedChannel* joined = unified.get())
            pick = zarn::GuardedPtr<Channel>(joined);
    }
    if (pick.get() == pick_.get()) {
        // The pick is unchanged, but the drop-down may not be: choosing a channel whose unified
        // channel is already picked moves the selection, and it must go back.
        showPick();
        return;
    }
    pick_ = pick;
    showPick();
    channelChanged.emit(pick_);
}

void ChannelPicker::setChannelItem(const zarn::RCPtr<SetupItem>& item)
{
    if (!item) {
        setChannel({});
        return;
    }
    Channel* found = nullptr;
    if (channels::ChannelFilterModel* filter = model_.get()) {
        found = filter->findByItem(item);
        // An item the filter does not offer is looked up in the filter's source, so it can be
        // picked although the list then shows the none entry.
        if (found == nullptr)
            if (channels::UnifiedChannelModel* source = filter->source())
                found = source->unifiedOfItem(item);
    }
    setChannel(zarn::GuardedPtr<Channel>(found));
}

zarn::RCPtr<SetupItem> ChannelPicker::getChannelItemRef() const
{
    Channel* pick = pick_.get();
    if (pick == nullptr)
        return nullptr;
    const zarn::GuardedPtr<Channel> member = pick->asKind(kChannelPickerItemKind);
    if (Channel* setupChannel = member.get())
        return setupChannel->item();
    return pick->item();
}

void ChannelPicker::onChoice(wxCommandEvent& event)
{
    const int selection = event.GetSelection();
    // Covers the none entry, no selection (-1) and an entry beyond the list. Entry 3 picks
    // offered_[2].
    if (selection <= 0 || static_cast<std::size_t>(selection) > offered_.size())
        setChannel({});
    else
        setChannel(offered_[static_cast<std::size_t>(selection) - 1]);
}

} // namespace vantic::setuptab
