#pragma once
// Searches among direct children (shallow) or below an item in pre-order.

#include <cstddef>
#include <cstdint>
#include <string>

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

// Decoded-text or byte equality of two values of one VID.
bool valuesEqual(uint16_t vid, const ValueNode* a, const ValueNode* b);

} // namespace op5
