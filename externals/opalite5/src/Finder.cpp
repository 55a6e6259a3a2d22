/*
 * Searches start from a Key built by bytesKey or textKey, and matches decides for one item whether
 * its value fits. shallow takes its candidates from the session's reference index when the key
 * allows it and otherwise scans the group, while deep walks the whole subtree with a stack. Values
 * are reached through HeldValue, which must hold a value successfully before its bytes or hash are
 * asked for. valuesEqual uses two such holders to compare items directly.
 */
#include "Finder.h"

#include <cstring>
#include <vector>

#include <xxhash.h>

#include "Group.h"
#include "Item.h"
#include "ReferenceIndex.h"
#include "Session.h"
#include "Text.h"
#include "ValueNode.h"
#include "opalite5/VidTable.h"

namespace op5 {

namespace {

// The value's bytes, read from disk into spill when needed.
const uint8_t* bytesOf(const ValueNode& value, std::vector<uint8_t>& spill)
{
    // A null data() means the bytes are not in memory. The pointer returned after a read points
    // into spill and lasts only until spill changes.
    if (const uint8_t* bytes = value.data())
        return bytes;
    spill.resize(value.size());
    value.read(0, spill.data(), spill.size());
    return spill.data();
}

bool textEquals(const text::StoredText& stored, const std::string& utf8)
{
    // UTF-8 and pure ASCII bytes already equal their UTF-8 form, so they are compared without a
    // conversion.
    if (stored.utf8 || text::isAscii(stored.bytes, stored.length))
        return stored.length == utf8.size() && std::memcmp(stored.bytes, utf8.data(), utf8.size()) == 0;
    return text::toUtf8(stored) == utf8;
}

} // namespace

Finder::Key Finder::bytesKey(uint16_t vid, const void* key)
{
    Key result;
    result.vid = vid;
    if (!key) {
        result.any = true;
        return result;
    }
    const auto* bytes = static_cast<const uint8_t*>(key);
    const int kind = vidDataType(vid);
    if (isTextKind(kind)) {
        const size_t length = std::strlen(static_cast<const char*>(key));
        result.isText = true;
        result.raw.assign(reinterpret_cast<const char*>(bytes), length);
        result.text = text::keyToUtf8(bytes, length);
    } else if (isFixedSizeKind(kind)) {
        // Reads the full width of the VID from key, so the caller must supply at least that many
        // bytes.
        result.raw.assign(reinterpret_cast<const char*>(bytes), vidSize(vid));
    } else {
        // The terminating NUL is part of the key: "ab" gives three bytes and matches only a value
        // that stores the NUL too.
        result.raw.assign(reinterpret_cast<const char*>(bytes), std::strlen(static_cast<const char*>(key)) + 1);
    }
    return result;
}

Finder::Key Finder::textKey(uint16_t vid, std::string utf8)
{
    Key result;
    result.vid = vid;
    result.isText = true;
    // Cut at the first NUL, as a key given as bytes would be: "ab", NUL, "cd" searches for "ab".
    // raw stays empty, which lets shallow use the index.
    const size_t nul = utf8.find('\0');
    if (nul != std::string::npos)
        utf8.resize(nul);
    result.text = std::move(utf8);
    return result;
}

bool Finder::matches(const Item& item, const Key& key)
{
    if (key.any)
        return true;
    // Bytes in memory are compared where they are: a search must not turn
    // the loaded records of every item it passes into value objects.
    HeldValue value;
    if (!value.hold(item, key.vid))
        return false;
    // The size is known without reading, so a byte value of another length is rejected before
    // bytes() could go to disk.
    if (!key.isText && value.size() != key.raw.size())
        return false;
    const uint8_t* bytes = value.bytes();
    const uint32_t size = value.size();
    if (key.isText) {
        const text::StoredText stored = text::parseStored(bytes, size);
        // Identical raw bytes match before any decoding; otherwise the decoded texts decide.
        if (!key.raw.empty() && stored.length == key.raw.size() &&
            std::memcmp(stored.bytes, key.raw.data(), key.raw.size()) == 0)
            return true;
        return textEquals(stored, key.text);
    }
    if (size != key.raw.size())
        return false;
    return std::memcmp(bytes, key.raw.data(), key.raw.size()) == 0;
}

Item* Finder::shallow(const Item& parent, uint16_t tid, const Key& key)
{
    const Group* group = parent.findGroup(tid);
    if (!group)
        return nullptr;
    // A name among thousands of siblings is looked up, not read from each.
    // The index holds decoded texts: a key that is valid UTF-8 finds there
    // every child a reading would match, and each is checked as a reading does.
    if (key.isText && key.raw.empty() && isTextKind(vidDataType(key.vid)) &&
        text::isValidUtf8(reinterpret_cast<const uint8_t*>(key.text.data()), key.text.size())) {
        std::vector<Item*> children;
        if (parent.session().references().childrenWithKey(*group, key.vid, key.text, children)) {
            Item* first = nullptr;
            for (Item* child : children)
                if ((!first || child->index() < first->index()) && matches(*child, key))
                    first = child;
            return first;
        }
    }
    // Reached when the key does not suit the index or childrenWithKey returns false.
    for (Item* child : group->items())
        if (matches(*child, key))
            return child;
    return nullptr;
}

Item* Finder::deep(const Item& parent, uint16_t tid, const Key& key)
{
    std::vector<const Item*> pending{&parent};
    while (!pending.empty()) {
        const Item* item = pending.back();
        pending.pop_back();
        // The parent itself is never a result, even with the right TID. Items of other TIDs are
        // still descended into, since a match may lie below them.
        if (item != &parent && item->tid() == tid && matches(*item, key))
            return const_cast<Item*>(item);
        const auto& groups = item->groups();
        for (auto g = groups.rbegin(); g != groups.rend(); ++g)
            for (auto c = (*g)->items().rbegin(); c != (*g)->items().rend(); ++c)
                pending.push_back(*c);
    }
    return nullptr;
}

bool HeldValue::hold(const Item& item, uint16_t vid)
{
    // Cleared first so that a reused holder does not report the previous value as on disk.
    node_ = nullptr;
    if (item.findBytes(vid, bytes_, size_))
        return true;
    // A loaded item keeps every value in memory: what it did not find is
    // absent. Any other item may have the value on disk.
    if (item.isPacked())
        return false;
    node_ = item.findValue(vid);
    if (!node_)
        return false;
    size_ = node_->size();
    // Null marks the value as not yet read, so bytes() fetches it on first use.
    bytes_ = nullptr;
    return true;
}

const uint8_t* HeldValue::bytes()
{
    // node_ stays set after the read, so onDisk() and hash() answer the same before and after it.
    if (!bytes_)
        bytes_ = bytesOf(*node_, spill_);
    return bytes_;
}

uint64_t HeldValue::hash() const
{
    return node_ ? node_->hash() : XXH64(bytes_, size_, 0);
}

bool valuesEqual(uint16_t vid, const Item& a, const Item& b)
{
    HeldValue first;
    HeldValue second;
    const bool hasFirst = first.hold(a, vid);
    const bool hasSecond = second.hold(b, vid);
    if (!hasFirst || !hasSecond)
        return !hasFirst && !hasSecond;
    if (isTextKind(vidDataType(vid))) {
        const auto textA = text::parseStored(first.bytes(), first.size());
        const auto textB = text::parseStored(second.bytes(), second.size());
        // The same bytes in the same encoding need no decoding. Texts stored in different
        // encodings can still be equal, which the UTF-8 comparison below finds.
        if (textA.utf8 == textB.utf8 && textA.length == textB.length &&
            std::memcmp(textA.bytes, textB.bytes, textA.length) == 0)
            return true;
        return text::toUtf8(textA) == text::toUtf8(textB);
    }
    if (first.size() != second.size())
        return false;
    // Two on-disk values of equal size are decided by their hashes; if only one is on disk, it is
    // read for the byte comparison.
    if (first.onDisk() && second.onDisk())
        return first.hash() == second.hash();
    return std::memcmp(first.bytes(), second.bytes(), first.size()) == 0;
}

} // namespace op5
