#pragma once
// The setup's channels and channel items by name, for the import's many
// look-ups: SetupModel::findChannelAs and the store's shallow find walk
// every channel for each name, which makes an import of n channels take
// n² steps.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class Channel;
class SetupItem;
class SetupModel;

namespace exchangenames {

struct StringHash {
    size_t operator()(const zarn::String& text) const noexcept;
};

// The first channel of each name among those of a kind, and the first
// `TID_OUTPUT` of the setup item with each name, as the setup holds them
// when made; for a run of look-ups in which no channel is made or renamed.
// The channel tables keep a name's hash and what carries it, not the name:
// a channel's name is its own to compare, and thousands of copies cost more
// than the look-ups. An output's name is kept, since it is read from the
// store.
class ChannelNameIndex {
public:
    ChannelNameIndex(SetupModel& setup, uint32_t kindFilter);
    // Another kind's channels beside the outputs that `outputsOf` read: the
    // outputs are the same for every kind, and a walk of them all costs.
    ChannelNameIndex(const ChannelNameIndex& outputsOf, uint32_t kindFilter);
    // The channel findChannelAs gives, else (for inputs) the channel of the
    // setup item's input of that name, else that of its output of that
    // name; empty when none is there.
    zarn::GuardedPtr<Channel> find(const zarn::String& name) const;

private:
    struct ChannelEntry {
        size_t hash = 0;
        // What the channel is found as; a look-up whose name it no longer
        // carries asks the setup.
        zarn::GuardedPtr<Channel> channel;
        // The channel whose name is the key; read only while the table is made.
        const Channel* keyed = nullptr;
    };
    struct OutputEntry {
        size_t hash = 0;
        zarn::RCPtr<SetupItem> item;
        // The name when made: an output's name is read from the store.
        zarn::String name;
    };
    // Entries in the order added, found through open addressing over a power
    // of two of small slots (at most half of them used), so that a look-up
    // reads the one entry that matches.
    template <class Entry>
    struct Table {
        struct Slot {
            uint32_t tag = 0;   // the hash's upper half
            uint32_t entry = 0; // 0 for a free slot, else the entry's position + 1
        };
        std::vector<Entry> entries;
        std::vector<Slot> slots = std::vector<Slot>(16);

        void reserve(size_t count);
        // Calls visit(entry) for the entries of the hash, oldest first, until
        // it returns true; true when one did.
        template <class Visit>
        bool find(size_t hash, Visit&& visit) const;
        void add(Entry entry);
    };

    void indexChannels();

    SetupModel& setup_;
    uint32_t kindFilter_;
    Table<ChannelEntry> channels_;
    std::shared_ptr<const Table<OutputEntry>> outputs_;
    // For inputs: the setup item's inputs by name, found when no channel of
    // the list has the name.
    Table<OutputEntry> inputs_;
};

// The names that channels and the setup item's outputs have, kept while
// channels are added one after the other: a name it does not hold is free
// (the index is made again when the setup gained channels it was not told
// of); a name it holds is looked up for real.
class TakenChannelNames {
public:
    explicit TakenChannelNames(SetupModel& setup) : setup_(setup) {}
    // A channel of kind Output or an output of the setup item has the name.
    bool taken(const zarn::String& name);
    // The name was given to a channel just made.
    void add(const zarn::String& name);

private:
    size_t countNow() const;
    void rebuild();

    SetupModel& setup_;
    std::unordered_set<zarn::String, StringHash> names_;
    size_t count_ = 0;
    bool built_ = false;
};

} // namespace exchangenames
