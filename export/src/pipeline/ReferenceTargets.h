#pragma once
// The targets of an opened setup's reference records, found as the store
// finds them but from one walk of the setup: a key that exactly one attached
// item of the record's kind holds names that item, looked up in a table of
// the keys of that kind. The store's own index makes a text and a list per
// key and keeps every answer, which a setup of hundreds of thousands of
// references pays for in time and memory; any record this table cannot
// answer alone (a key several items hold, a record without a kind or key)
// goes to the store. Read through either tree of SetupTrees.h.

#include "SetupTrees.h"

#include <opalite5/LargeBlocks.h>
#include <opalite5/op5.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One reference record as the store reads it.
template <class Tree>
struct ReferenceRecord {
    typename Tree::Item entry = nullptr;
    bool attached = false;
    std::optional<uint16_t> rid;
    std::optional<uint16_t> ref;
    // The key value: the first value that is neither the number nor the kind.
    uint16_t keyVid = 0;
    // Null while the value is on disk.
    const uint8_t* keyBytes = nullptr;
    uint32_t keySize = 0;
};

template <class Tree>
class ReferenceTargets {
    using Item = typename Tree::Item;
    // A table of the keys of one kind and key value: open addressing with a
    // part of each key's hash inline, at most half full. Slots are small and
    // empty ones all zero, so that the table of a large setup is little
    // memory to touch and none to fill; a key too long for one is looked up
    // by the store.
    struct Slot {
        // Null: empty.
        const char* key;
        // kMany: several items hold the key.
        uint32_t id;
        uint16_t size;
        uint16_t tag;
        static constexpr size_t kLongest = UINT16_MAX;
        static uint16_t tagOf(uint64_t hash) noexcept { return static_cast<uint16_t>(hash >> 48); }
        bool holds(uint64_t hash, std::string_view other) const noexcept
        {
            return tag == tagOf(hash) && size == other.size() && (size == 0 || std::memcmp(key, other.data(), size) == 0);
        }
    };
    struct FreeSlots {
        size_t bytes;
        void operator()(Slot* slots) const noexcept { op5::freeLargeBlock(slots, bytes); }
    };
    struct KeyTable {
        // Zeroed when made: an empty slot is all zero.
        std::unique_ptr<Slot[], FreeSlots> slots;
        size_t size = 0; // a power of two
        size_t mask() const noexcept { return size - 1; }
    };

public:
    static constexpr uint32_t kNoId = UINT32_MAX;

    using Record = ReferenceRecord<Tree>;

    // Walks the attached items under the tree's root once; only items of the
    // kinds indexed() accepts get ids and can be looked up by key.
    ReferenceTargets(const Tree& tree, bool (*indexed)(uint16_t tid));
    ReferenceTargets(const ReferenceTargets&) = delete;
    ReferenceTargets& operator=(const ReferenceTargets&) = delete;

    // The attached reference records under the root.
    size_t recordCount() const noexcept { return records_; }
    // Ids run from 0 below this: one per attached item of an indexed kind.
    size_t idCount() const noexcept { return items_.size(); }
    Item item(uint32_t id) const noexcept { return items_[id]; }
    // The ids of the attached items of an indexed kind, in the order of the walk.
    const std::vector<uint32_t>& ids(uint16_t tid) const noexcept;

    // The owner's records in their order, attached or not, as the store
    // reads them when it resolves a reference.
    void readRecords(Item owner, std::vector<Record>& records) const;

    struct Target {
        Item item = nullptr;
        // kNoId when the item is of a kind not indexed.
        uint32_t id = kNoId;
    };
    // One reference to look up: what ExportItems::reference(owner, rid)
    // answers. Items of kinds not indexed are not looked for ({null, kNoId}).
    struct Query {
        Item owner = nullptr;
        uint16_t rid = 0;
        // The record's kind, 0 when it has none, and the asker's own mark.
        uint16_t ref = 0;
        uint8_t use = 0;

    private:
        friend class ReferenceTargets;
        enum class Way : uint8_t { none, store, table } way = Way::none;
        const KeyTable* table = nullptr;
        uint64_t hash = 0;
        std::string_view key;
    };
    // Adds the query for the owner's reference rid, given the owner's records.
    void ask(Item owner, uint16_t rid, const std::vector<Record>& records, uint8_t use, std::vector<Query>& queries);
    // The targets of the queries, in their order. Many at once, so that the
    // look-ups of one wait for memory together with those of the next.
    void answer(const std::vector<Query>& queries, std::vector<Target>& targets);

private:
    static constexpr uint32_t kMany = UINT32_MAX - 1;

    void walk(Item root);
    KeyTable& tableFor(uint16_t tid, uint16_t vid);
    // The normalised key of a value the store compares: decoded text for
    // texts, else the bytes. False when the item has no such value.
    bool keyOf(Item item, uint16_t vid, const uint8_t* bytes, uint32_t size, std::string_view& key);
    bool valueKey(Item item, uint16_t vid, std::string_view& key);
    Target lookUp(const Query& query);
    Target byStore(Item owner, uint16_t rid);
    uint32_t idOf(Item item);

    const Tree& tree_;
    bool (*indexed_)(uint16_t);
    size_t records_ = 0;
    std::vector<Item> items_;
    std::unordered_map<uint16_t, std::vector<uint32_t>> idsByTid_;
    std::unordered_map<uint32_t, KeyTable> tables_;
    // Keys that are not the stored bytes themselves (decoded texts, values on disk).
    std::deque<std::string> ownedKeys_;
    std::unordered_map<Item, uint32_t> idsByItem_; // made when the store answers
};
