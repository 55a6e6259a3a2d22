#pragma once
// The document's channel list: one live SetupChannel for every channel item,
// in store order, kept in step with the store as items come, go and move.
// After each document revision it re-links every channel and runs the update
// cascade from the channels without inputs. It owns the SetupChannels; the
// rest of the program holds weak references.

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupParts.h>
#include <setup/document/Setup.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/Model.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class MasterChannelModel final : public setupparts::UnifiedChannelModel,
                                 public zarn::Model,
                                 public SetupNodeListener,
                                 public SetupUpdateListener,
                                 public SetupChannelDirtyListener {
public:
    explicit MasterChannelModel(SetupModel& setup);
    ~MasterChannelModel() override;
    MasterChannelModel(const MasterChannelModel&) = delete;
    MasterChannelModel& operator=(const MasterChannelModel&) = delete;

    // setupparts::UnifiedChannelModel
    // zarn::InternalException "MasterChannelModel can only be loaded once".
    void load(bool preview) override;
    // Re-links the channels once per document revision and updates them.
    void refresh() override;
    void clear() override;
    std::weak_ptr<setupparts::Channel> channelByName(const zarn::String& name) const override;
    // The channels the filter rule keeps for the filter word.
    std::vector<std::weak_ptr<setupparts::Channel>> channelsOfType(uint32_t filter) const override;
    std::weak_ptr<setupparts::Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) const override;
    // kind -1: a channel with the sensor of `tid`; otherwise an add-channel kind
    // (1 a source, 2 and 3 CAN sources, 4 a plain output, 5 to 17 with sensors).
    std::weak_ptr<setupparts::Channel> addChannel(int kind, uint16_t tid, const zarn::String& name) override;

    // A channel of the sensor kind made through the document; null when none
    // was made.
    SetupChannel* createChannel(uint16_t tid, const zarn::String& name);
    // The base text when no channel has that name, else the pattern ("%0"
    // the number) with 1, 2, ... until one is free.
    zarn::String uniqueName(const zarn::String& base, const zarn::String& pattern) const;
    SetupChannel* findByName(const zarn::String& name) const;
    SetupChannel* findByNameAndTid(const zarn::String& name, uint16_t tid) const;
    int indexOf(const SetupChannel* channel) const;
    zarn::String labelOf(const zarn::String& name) const;
    SetupChannel* channelOfItem(const zarn::RCPtr<SetupItem>& item) const;
    size_t size() const noexcept { return channels_.size() + rowsPending_; }
    SetupChannel* at(size_t row) const;
    void endUpdate();

    // zarn::Model: one column, a row per setup channel; views reload after
    // each update that moved the store's channel items.
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override { endUpdate(); }
    // SetupChannelDirtyListener
    void channelDirtied(SetupChannel& channel) override;

    // The flat list changed in an update.
    zarn::Signal<> listChanged;
    // A channel was made for an item that came into the store; it is not
    // linked yet.
    zarn::Signal<SetupChannel&> channelMade;

    // Repairs a text channel whose name, cut before the marker, names another
    // channel: pairs the two as text and raw value, or renames or removes the
    // one in the way, each fix a named undo step reported to the setup check.
    void repairStringChannel(SetupChannel& channel, std::u16string_view marker);

private:
    struct ChannelGroup {
        zarn::RCPtr<SetupGroup> group;
        // Where the group sits in the list: by channel TID, then by holder.
        size_t order = 0;
        size_t tidIndex = 0;
        std::vector<std::shared_ptr<SetupChannel>> entries;
    };

    // Takes in the channel groups the holders have and the list lacks; groups
    // are not made before their first item, so the store keeps no empty ones.
    bool adoptGroups();
    // The holders in list order: equipment items in store order, then the
    // setup's main item and its siblings. Equipment added after opening joins.
    void collectHolders();
    // Emits `removed` on each channel, then lets it go.
    static void drop(std::vector<std::shared_ptr<SetupChannel>>& dropped);
    void addGroup(const zarn::RCPtr<SetupGroup>& group, size_t order);
    // Where the group's entries start in the flat list.
    size_t offsetOf(const ChannelGroup& group) const;
    // The flat list takes the group's entries in place of its old `count`.
    void replaceSlice(const ChannelGroup& group, size_t count);
    // The store group holds the entries' items first and only new items after.
    bool onlyAppended(ChannelGroup& group) const;
    void synchronise(ChannelGroup& group);
    // `itemsCame`: the same batch also inserted items into the group.
    void dropRemoved(ChannelGroup& group, bool itemsCame);
    void reorder(ChannelGroup& group);
    void rebuildList();
    // The flat list, with the rows the groups gained since it was last read.
    const std::vector<std::shared_ptr<SetupChannel>>& list() const
    {
        if (rowsPending_ != 0)
            fillPendingRows();
        return channels_;
    }
    void fillPendingRows() const;
    // The rows from `row` on are no longer known.
    void rowsChangedFrom(size_t row);
    // Repairs of documents from older versions, run once at load.
    void fixAssociations();
    void fixRevertAssociation(SetupChannel& channel);
    void fixStringChannelNames();
    void reportFix(const zarn::String& text, const SetupChannel& channel);
    // Refreshes every channel's links for the revision and runs the cascade.
    void relink(uint64_t generation);
    ChannelGroup* groupOf(const SetupNode* node);
    std::shared_ptr<SetupChannel> makeChannel(const zarn::RCPtr<SetupItem>& item);

    SetupModel& setup_;
    // The items that hold channel items: the equipment items, then the setup's
    // main item and its siblings.
    std::vector<zarn::RCPtr<SetupItem>> holders_;
    std::vector<ChannelGroup> groups_;
    // The groups' entries in list order. Channels appended to a group
    // before the last one (an import's sources, before the setup's outputs)
    // join it when it is next read, from pendingFrom_ on, rather than
    // shifting every row after them at each batch: rowsPending_ of them.
    mutable std::vector<std::shared_ptr<SetupChannel>> channels_;
    mutable size_t rowsPending_ = 0;
    mutable size_t pendingFrom_ = 0;
    // The rows below this one are numbered right in their channels
    // (SetupChannel::listRow_), which indexOf brings up to date from the first
    // row that changed: placing a channel among thousands asks for many rows
    // at once, and a channel appended leaves the rows above it. The channel
    // keeps its number, so that no table of them outgrows the caches.
    mutable size_t rowsKnown_ = 0;
    bool loaded_ = false;
    bool listening_ = true;
    bool listDirty_ = false;
    bool resetPending_ = false;
    bool updating_ = false;
    uint64_t generation_ = 0;
    uint64_t pass_ = 0;
    std::vector<zarn::GuardedPtr<SetupChannel>> inputsOfRemoved_;
    // Channels made or dirtied since the last re-link: after a small edit
    // only these are looked at. Every dirty or unlinked channel is here.
    std::vector<zarn::GuardedPtr<SetupChannel>> touched_;
    bool touchedOverflow_ = false;
    bool stale_ = false;
};
