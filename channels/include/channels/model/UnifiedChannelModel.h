#pragma once
// Every unified channel of one open setup, in the order of their setup
// channels, and the user-level channel rules: default names, renames,
// primary sources and removal, each one undo step. The setup owns it (the
// channel layer's parts factory makes it); lists and pickers sit on it as a
// one-column model, and filtered views of it are shared per filter word.

#include <channels/model/UnifiedChannel.h>

#include <setup/channels/MasterChannelModel.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class SetupModel;

namespace channels {

class ChannelFilterModel;

class UnifiedChannelModel final : public setupparts::UnifiedChannelModel,
                                  public zarn::Model,
                                  public zarn::ModelEditorFactory,
                                  public SetupUpdateListener {
public:
    explicit UnifiedChannelModel(SetupModel& setup);
    ~UnifiedChannelModel() override;

    SetupModel& setup() const noexcept { return setup_; }
    MasterChannelModel& master() noexcept { return master_; }
    const MasterChannelModel& master() const noexcept { return master_; }
    size_t size() const noexcept { return channels_.size(); }
    UnifiedChannel* at(size_t row) const { return row < channels_.size() ? channels_[row].get() : nullptr; }

    // --- loading and updates ---
    void loadAll();
    // For a document opened only to be read or sent: every setup channel gets
    // a unified channel of its own and nothing is written.
    void loadFlat();
    void rebuild();
    // The list changed shape: views reset when the outermost update ends.
    void markChanged();
    // The channel changed in its row: views hear of that row alone.
    void markRowChanged(UnifiedChannel& channel);
    // The row of a channel of this list, -1 for another.
    int rowOfUnified(const UnifiedChannel& channel) const
    {
        return holdsRow(channel) ? static_cast<int>(channel.row_) : -1;
    }
    // When an outermost update ends with only rows changed in place: those
    // channels, in row order (views then hear of their rows, not a reset).
    zarn::Signal<const std::vector<UnifiedChannel*>&> rowsChanged;
    bool isFlat() const noexcept { return flat_; }
    void refreshDirty();
    void refreshAllNames();
    void refreshDependants(UnifiedChannel& channel);
    // The channels that read this one, directly or through their input
    // modifiers, take its display units as their source's: they are rebuilt
    // at the next refresh.
    void markReadersPending(const UnifiedChannel& channel);

    // --- channel operations ---
    // A new channel of the kind (the add-channel kinds) under its default name.
    UnifiedChannel* createChannel(int kind);
    UnifiedChannel* createChannel(int kind, const zarn::String& name);
    // The same, answering the new channel's index (row, column 0); invalid
    // when it has no row.
    zarn::ModelIndex createChannelIndex(int kind);
    zarn::String defaultName(int kind) const;
    // Refusals are shown to the user and change nothing.
    void renameChannel(const zarn::GuardedPtr<UnifiedChannel>& channel, const zarn::String& requested);
    void setPrimarySource(const zarn::GuardedPtr<Channel>& channel, const zarn::GuardedPtr<Channel>& source);
    // A text channel whose name is another channel's followed by "_string":
    // pairs it with that channel as its raw value, or renames or removes the
    // one in the way, each fix a named undo step reported to the setup check.
    void repairStringChannel(const zarn::GuardedPtr<Channel>& channel);
    // zarn::Exception "Can't delete predefined channel "%0"" before anything goes.
    bool removeRows(const zarn::ModelSelection& selection) override;
    zarn::String labelOf(const zarn::String& name) const;

    // --- lookups ---
    UnifiedChannel* findUnified(const SetupChannel& channel) const;
    UnifiedChannel* findByName(const zarn::String& name) const;
    int rowOf(const Channel& channel) const;
    UnifiedChannel* unifiedOfItem(const zarn::RCPtr<SetupItem>& item) const;
    // The shared view of the channels the filter word offers.
    zarn::RefCountedGuardedPtr<ChannelFilterModel> getFilterModel(uint32_t flags);
    Channel* findFilteredByName(const zarn::String& name, uint32_t flags);

    // setupparts::UnifiedChannelModel
    void load(bool preview) override;
    void refresh() override;
    void clear() override;
    std::weak_ptr<setupparts::Channel> channelByName(const zarn::String& name) const override;
    std::vector<std::weak_ptr<setupparts::Channel>> channelsOfType(uint32_t filter) const override;
    std::weak_ptr<setupparts::Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) const override;
    void applyUnitPreferences() override;
    std::weak_ptr<setupparts::Channel> addChannel(int kind, uint16_t tid, const zarn::String& name) override;
    ::UnifiedChannel* findUnifiedChannel(const SetupChannel& channel) const override { return findUnified(channel); }
    zarn::String labelForName(const zarn::String& name) const override;

    // zarn::Model: one column, a row per unified channel.
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;

    // The name cell's editor: a text edit showing the name, whose committed
    // text renames the channel and whose Enter, or the focus leaving it,
    // ends the edit (finish closes the cell's editor). It needs a window toolkit, so the view side
    // installs the function that makes it; until then cells have no editor.
    using NameEditor = std::function<wxWindow*(wxWindow* parent, const zarn::String& name,
                                               std::function<void(const zarn::String&)> commit,
                                               std::function<void()> finish)>;
    static void setNameEditor(NameEditor editor);
    // zarn::ModelEditorFactory: cells of this model, or of a filter model over it.
    wxWindow* createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                           const zarn::Variant& currentValue, zarn::ModelEditorHost* host) override;

    // SetupUpdateListener
    void updateBegun() override { ++updateDepth_; }
    void updateEnded() override;

private:
    friend class UnifiedChannel;
    // A channel marked for its next update since the last refresh.
    void channelPending(UnifiedChannel& channel);
    // Gives the rows from `from` on their current places.
    void renumberRows(size_t from);
    bool holdsRow(const UnifiedChannel& channel) const
    {
        return channel.row_ < channels_.size() && channels_[channel.row_].get() == &channel;
    }
    UnifiedChannel* ensureUnified(SetupChannel& channel, int depth = 0);
    // Takes in the setup channels made since the last look, at the end of
    // the rows: each refresh inside a large edit gives their rows while the
    // channels are still in the caches, and the edit's end puts the rows in
    // order with the rest.
    void adoptMadeChannels();
    UnifiedChannel* createUnified(SetupChannel& channel);
    void place(std::shared_ptr<UnifiedChannel> channel, const SetupChannel& first);
    // The smallest row of the channel's members in the master list; -1 for none.
    int firstMasterRow(const UnifiedChannel& channel) const;
    // Rows back in the order of their first members after the store moved items.
    void followMasterOrder();
    void onUnifiedRemoved(Channel& channel);
    std::shared_ptr<UnifiedChannel> sharedOf(const ::UnifiedChannel* channel) const;
    void detachFilterModels();
    // Handles to iterate over while the list may change.
    std::vector<zarn::GuardedPtr<UnifiedChannel>> guardedChannels() const;

    SetupModel& setup_;
    std::vector<std::shared_ptr<UnifiedChannel>> channels_;
    // The channels marked since the last refresh took them, in marking order.
    std::vector<zarn::GuardedPtr<UnifiedChannel>> pending_;
    // Setup channels made since the last refresh or rebuild, in making order.
    std::vector<zarn::GuardedPtr<SetupChannel>> made_;
    MasterChannelModel master_;
    std::map<uint32_t, zarn::RefCountedGuardedPtr<ChannelFilterModel>> filterModels_;
    bool bulkLoad_ = false;
    int updateDepth_ = 0;
    bool changed_ = false;
    // Changed in place since the last notice; views reset instead when the
    // list changed shape too.
    std::vector<zarn::GuardedPtr<UnifiedChannel>> changedRows_;
    bool listening_ = true;
    // A flat load gives every setup channel its own row and writes nothing.
    bool flat_ = false;
    bool refreshing_ = false;
    int dependantDepth_ = 0;
};

} // namespace channels
