#pragma once
// Resolution of reference records by key across a whole session. For each
// (TID, key VID) asked for, an index from the normalised key to the items that
// held it is built on first use and then kept up as values change and items
// appear. Entries are checked when looked up, so stale ones are harmless and
// are dropped as buckets are compacted.
//
// What a reference resolved to is also kept by its owner and number until
// the session's revision moves on: no change, no other answer, so the records
// that a reader asks for again and again are not looked up by key each time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace op5 {

class Group;
class Item;
class Session;

class ReferenceIndex {
public:
    explicit ReferenceIndex(Session& session) noexcept : session_(session) {}

    bool active() const noexcept { return !buckets_.empty(); }
    void clear() noexcept
    {
        buckets_.clear();
        resolved_.clear();
    }

    // Maintenance.
    void valueChanged(Item& item, uint16_t vid);
    void itemsShown(Item& subtree);

    // The attached item of the TID whose key value equals the keyVid value of
    // keyHolder, nearest the owner, then first in pre-order; null when none.
    Item* resolve(const Item& owner, uint16_t tid, uint16_t keyVid, const Item& keyHolder);

    // The target that reference rid of owner resolved to (null for none) at
    // the session's current revision, if it was kept. records is the owner's
    // group of reference records: it keeps one answer itself, the table the
    // others.
    bool findResolved(const Group& records, const Item& owner, uint16_t rid, Item*& target);
    void keepResolved(Group& records, const Item& owner, uint16_t rid, Item* target);

    // The children of the group whose normalised vid value is the key, in no
    // order. False when the index does not serve the group: it is short and
    // its TID and VID have no index yet, which would cost a walk of the whole
    // session.
    bool childrenWithKey(const Group& group, uint16_t vid, const std::string& key, std::vector<Item*>& children);

    // Record helpers.
    // unreadable, when given, counts the owner's records whose number cannot
    // be read (missing, of the wrong size or unreadable): any of them might be
    // the one asked for.
    static Item* findRecord(const Item& owner, uint16_t rid, uint32_t* unreadable = nullptr) noexcept;
    static uint16_t keyVidOf(const Item& record) noexcept;
    static bool readU16(const Item& item, uint16_t vid, uint16_t& out);

    // The normalised key of an item's value: decoded text for text kinds,
    // else bytes. False when the item has no such value.
    static bool normalisedKey(const Item& item, uint16_t vid, std::string& key);
    // Pre-order comparison of two attached items of one session.
    static bool precedes(const Item* a, const Item* b);

private:
    // Items by normalised key. The keys' entries lie in the order they came,
    // each with its hash, where its bytes lie in one buffer and its first
    // item, so that the usual key of one item costs no node; a key that more
    // items held keeps the others in a list of its own. They are found
    // through a table of places in open addressing, eight bytes each (the
    // entry's number and half its hash), so that the table a large setup's
    // names need stays a fraction of the entries and of the caches, and a
    // probe reads an entry only for a likely match.
    class KeyTable {
    public:
        struct Entry {
            uint64_t hash = 0;
            Item* first = nullptr; // null: no item holds the key (any more)
            uint32_t keyAt = 0;
            uint32_t keySize = 0;
            uint32_t more = 0; // 1 + index into more_, 0: none
        };
        void add(std::string_view key, Item& item);
        Entry* find(std::string_view key) noexcept;
        // The entry's items: first, then the others, stale ones included.
        void items(const Entry& entry, std::vector<Item*>& out) const;
        // Replaces the entry's items (live ones, no duplicates).
        void assign(Entry& entry, const std::vector<Item*>& items);

    private:
        // A place: the high half of the hash, then 1 + the entry's index; 0
        // is empty.
        using Place = uint64_t;
        size_t home(uint64_t hash) const noexcept;
        // The place of the key, or the empty place where it would go.
        Place& probe(uint64_t hash, std::string_view key) noexcept;
        bool holds(const Entry& entry, uint64_t hash, std::string_view key) const noexcept;
        void grow();

        std::vector<Place> places_; // a power of two in size, or empty
        std::vector<Entry> entries_;
        std::string keys_;
        std::vector<std::vector<Item*>> more_;
    };
    using Bucket = KeyTable;
    // From this many children a group's search builds the index.
    static constexpr size_t kIndexedGroup = 256;
    static uint32_t bucketKey(uint16_t tid, uint16_t vid) noexcept { return (uint32_t(tid) << 16) | vid; }
    Bucket& bucketFor(uint16_t tid, uint16_t vid);
    void add(Bucket& bucket, Item& item, uint16_t vid);
    bool matches(const Item& item, uint16_t tid, uint16_t vid, std::string_view key) const;

    // What references resolved to, by owner and number: open addressing
    // with the entries inline, so that a lookup costs one cache line rather
    // than a walk of nodes. An owner's stale entry is written over when it
    // is asked again; the others stay, counted as used, until the table
    // grows and drops them.
    class ResolvedTable {
    public:
        bool find(const Item& owner, uint16_t rid, uint64_t revision, Item*& target) const noexcept;
        void keep(const Item& owner, uint16_t rid, Item* target, uint64_t revision);
        void clear() noexcept
        {
            slots_.clear();
            used_ = 0;
        }

    private:
        struct Slot {
            const Item* owner = nullptr; // null: empty
            Item* target = nullptr;
            uint64_t revision = 0;
            uint16_t rid = 0;
        };
        size_t home(const Item& owner, uint16_t rid) const noexcept;
        void grow(uint64_t revision);

        std::vector<Slot> slots_; // a power of two in size, or empty
        size_t used_ = 0;
    };

    Session& session_;
    std::unordered_map<uint32_t, Bucket> buckets_;
    ResolvedTable resolved_;
    // Scratch texts, so that reading keys allocates only while they grow.
    std::string key_;
    std::string addedKey_;
    mutable std::string heldKey_;
    std::vector<Item*> entries_;
};

} // namespace op5
