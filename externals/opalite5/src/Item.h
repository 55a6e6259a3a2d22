#pragma once
// An item: TID, parent, index in its group, values in insertion order and the
// child groups in their visible order. Items are never freed before their
// session: a detached item is hidden from its group and keeps its subtree; a
// deleted item and its subtree lose their values and read as detached.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Group.h"
#include "opalite5/op5.h"
#include "ValueNode.h"

namespace op5 {

class Session;

enum class ItemState : uint8_t { Attached, Detached, Deleted };

class Item {
public:
    // Deeper trees are refused, so no walk and no file can exhaust the stack
    // or be built by a hostile document.
    static constexpr uint32_t kMaxDepth = 1024;

    Item(Session* session, Item* parent, uint16_t tid, uint32_t depth) noexcept
        : parent_(parent), tid_(tid), depth_(depth), session_(session)
    {
    }
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    Session& session() const noexcept { return *session_; }
    Item* parent() const noexcept { return parent_; }
    Group* group() const noexcept { return group_; }
    uint16_t tid() const noexcept { return tid_; }
    int32_t index() const noexcept { return index_; }
    ItemState state() const noexcept { return state_; }
    uint32_t depth() const noexcept { return depth_; }
    bool isRoot() const noexcept { return parent_ == nullptr; }
    bool isDeleted() const noexcept { return state_ == ItemState::Deleted; }
    // This item or one of its ancestors is detached or deleted.
    bool isDetached() const noexcept;
    void* client() const noexcept { return client_; }
    void setClient(void* client) noexcept { client_ = client; }
    uint8_t mark() const noexcept { return mark_; }
    void setMark(uint8_t mark) noexcept { mark_ = mark; }

    // Values. Throws Error(OP5_E_DETACHED) on a deleted item when writing.
    // An item loaded from a file keeps its inline values as their records in
    // the session's checked image until something needs value nodes (a
    // handle, a change, a copy); reads below answer from the records. Making
    // the nodes can run out of memory, so these throw.
    const NodeList<ValueNode*>& values() const
    {
        if (packedValues_)
            unpack();
        return values_;
    }
    ValueNode* findValue(uint16_t vid) const;
    // Reads that make no nodes.
    uint32_t valueCount() const noexcept { return packedValues_ ? packedCount_ : static_cast<uint32_t>(values_.size()); }
    // Up to capacity VIDs in order; returns the count.
    uint32_t valueVids(uint16_t* vids, uint32_t capacity) const noexcept;
    uint16_t valueVid(uint32_t index) const noexcept; // 0 when out of range
    // The bytes of a value kept in memory; false when absent or on disk.
    bool findBytes(uint16_t vid, const uint8_t*& bytes, uint32_t& size) const noexcept
    {
        // Values are mostly read in order, each a few times: the value last
        // found and the one after it answer inline. The vid check makes a
        // hint left over from a longer list harmless.
        size_t at = valueHint_.load(std::memory_order_relaxed);
        if (packedValues_) {
            for (int step = 0; step < 2; ++step, ++at) {
                if (at >= packedCount_)
                    at = 0;
                const OP5_VALUE_INFO& value = packedValues_[at];
                if (value.vid == vid) {
                    if (step)
                        valueHint_.store(static_cast<uint32_t>(at), std::memory_order_relaxed);
                    bytes = static_cast<const uint8_t*>(value.bytes);
                    size = value.size;
                    return true;
                }
            }
        } else if (!values_.empty()) {
            for (int step = 0; step < 2; ++step, ++at) {
                if (at >= values_.size())
                    at = 0;
                const ValueNode* value = values_[at];
                if (value->vid() == vid) {
                    if (step)
                        valueHint_.store(static_cast<uint32_t>(at), std::memory_order_relaxed);
                    bytes = value->data();
                    size = value->size();
                    return bytes != nullptr;
                }
            }
        }
        return findBytesSlow(vid, bytes, size);
    }
    bool hasValue(uint16_t vid) const noexcept;
    int32_t valueIndex(uint16_t vid) const noexcept; // -1 when absent
    // Up to capacity values in order with their bytes (null while on disk);
    // returns the count of values.
    uint32_t valueInfos(OP5_VALUE_INFO* infos, uint32_t capacity) const noexcept;
    bool isPacked() const noexcept { return packedValues_ != nullptr; }
    // The records: u16 VID, u8 storage (0), u32 size, the bytes; count of them.
    // They begin where the first one's head does.
    static constexpr uint32_t kPackedRecordHead = 2 + 1 + 4;
    const uint8_t* packedRecords() const noexcept
    {
        return packedValues_ ? static_cast<const uint8_t*>(packedValues_[0].bytes) - kPackedRecordHead : nullptr;
    }
    uint32_t packedSize() const noexcept { return packedBytes_; }
    // The records listed in order with their bytes, made once at load.
    const OP5_VALUE_INFO* packedValues() const noexcept { return packedValues_; }
    void setBytes(uint16_t vid, const void* bytes, uint32_t size);
    // As setBytes; a value the item does not hold yet goes in at index
    // (at the end when the index is past it).
    void setBytesAt(uint16_t vid, uint32_t index, const void* bytes, uint32_t size);
    void setZeroes(uint16_t vid, uint32_t size);
    void setFrom(uint16_t vid, const ValueNode& source, const Session& sourceSession);
    void setShared(uint16_t vid, std::shared_ptr<const void> keep, const uint8_t* bytes, uint32_t size);
    void writeBytes(uint16_t vid, uint32_t offset, const void* bytes, uint32_t size);
    void deleteValue(uint16_t vid);
    void deleteAllValues();
    // For the loader: appends a value known to be new.
    ValueNode& appendLoadedValue(uint16_t vid);
    // For the loader: inline value records, checked, in the session's image,
    // and their listing (count entries, kept by the session), the first
    // entry's bytes right after the records' first head.
    void setPacked(const OP5_VALUE_INFO* values, uint32_t count, uint32_t bytes) noexcept
    {
        packedValues_ = count ? values : nullptr;
        packedCount_ = count;
        packedBytes_ = bytes;
        valueHint_.store(0, std::memory_order_relaxed);
    }

    // Groups and children.
    const NodeList<Group*>& groups() const noexcept { return groups_; }
    Group* findGroup(uint16_t tid) const noexcept;
    uint32_t childCount(uint16_t tid) const noexcept;
    Item* child(uint16_t tid, int64_t index) const noexcept;
    // Appends count new children; returns the first of them.
    Item* appendChildren(uint16_t tid, uint32_t count);
    void deleteChildren(uint16_t tid);

    // Structure changes of this item.
    void remove();                 // delete with its subtree
    void detach();
    void restore();                // appends it to its group again
    void moveTo(int64_t index);
    void changeTid(uint16_t tid);
    static void moveGroup(Group& group, int64_t index);

    void requireLive() const;      // not deleted
    void requireWritable() const;  // not deleted (detached items may change)

private:
    friend class Group;
    friend class StructureParser;
    Group& groupForAppend(uint16_t tid);
    void showGroup(Group& group);
    void hideGroupIfEmpty(Group& group) noexcept;
    NodeList<Group*>& hiddenGroups();
    void unlinkFromGroup() noexcept;
    ValueNode& valueForWrite(uint16_t vid, size_t at = SIZE_MAX);
    void unpack() const;
    bool findBytesSlow(uint16_t vid, const uint8_t*& bytes, uint32_t& size) const noexcept;
    void valueChanged(uint16_t vid);

    // What value reads and walks of the tree need comes first, within the
    // size of one cache line; what edits need comes after it.
    mutable const OP5_VALUE_INFO* packedValues_ = nullptr;
    mutable uint32_t packedCount_ = 0;
    // The index of the value last found. Only a hint: every use checks the VID.
    mutable std::atomic<uint32_t> valueHint_{0};
    Item* parent_;
    NodeList<Group*> groups_;  // visible, in order
    uint16_t tid_;
    ItemState state_ = ItemState::Attached;
    // The client's byte (OP5_setItemMark), in what would be padding.
    uint8_t mark_ = 0;
    int32_t index_ = -1;
    uint32_t depth_;
    mutable uint32_t packedBytes_ = 0;
    mutable NodeList<ValueNode*> values_;
    Session* session_;
    Group* group_ = nullptr;
    void* client_ = nullptr;
    // Emptied groups kept for their handles; made (in the session's runs)
    // when a group first empties or is made hidden, which a loaded
    // document's items never need.
    NodeList<Group*>* hidden_ = nullptr;
};

} // namespace op5
