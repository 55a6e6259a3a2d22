#pragma once
// Searches among direct children (shallow) or below an item in pre-order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace op5 {

class Item;
class ValueNode;

class Finder {
public:
    struct Key {
        uint16_t vid = 0;
        bool any = false;        // null key: the first child of the TID
        bool isText = false;     // compared as decoded text
        std::string text;        // UTF-8, for text keys
        std::string raw;         // the bytes as given, for byte keys and raw texts
    };
    // A key as bytes: text VIDs take bytes up to the NUL, fixed kinds their width,
    // other VIDs a NUL-terminated byte string.
    static Key bytesKey(uint16_t vid, const void* key);
    static Key textKey(uint16_t vid, std::string utf8);

    static bool matches(const Item& item, const Key& key);
    static Item* shallow(const Item& parent, uint16_t tid, const Key& key);
    static Item* deep(const Item& parent, uint16_t tid, const Key& key);
};

// A value of an item as bytes, without making value nodes of loaded
// records: in place while in memory, read from disk on first use otherwise.
class HeldValue {
public:
    // False when the item has no such value.
    bool hold(const Item& item, uint16_t vid);
    uint32_t size() const noexcept { return size_; }
    bool onDisk() const noexcept { return node_ != nullptr; }
    const uint8_t* bytes();
    // As ValueNode::hash: the file's hash while on disk, else of the bytes.
    uint64_t hash() const;

private:
    const uint8_t* bytes_ = nullptr;
    uint32_t size_ = 0;
    const ValueNode* node_ = nullptr;
    std::vector<uint8_t> spill_;
};

// Decoded-text or byte equality of one VID's values of two items; two
// absent values are equal.
bool valuesEqual(uint16_t vid, const Item& a, const Item& b);

} // namespace op5
