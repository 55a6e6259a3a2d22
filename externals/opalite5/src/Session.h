#pragma once
// One document: the root item and every node ever made in it, the last error,
// the undo flag and hook, the file it came from and the lazy reference index.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Arena.h"
#include "Group.h"
#include "Item.h"
#include "ReferenceIndex.h"
#include "ValueNode.h"
#include "opalite5/op5.h"

namespace op5 {

class Session {
public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    uint32_t addRef() noexcept { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The new count; the caller destroys the session at 0.
    uint32_t release() noexcept;

    Item* root() const noexcept { return root_; }
    Item* makeItem(Item* parent, uint16_t tid, uint32_t depth) { return items_.make(this, parent, tid, depth); }
    Group* makeGroup(Item* parent, uint16_t tid) { return groups_.make(parent, tid); }
    ValueNode* makeValue(uint16_t vid) { return values_.make(vid); }
    // A value about to keep bytes of its own (ValueNode::listAsOwner).
    void listOwner(ValueNode& value) { owners_.push_back(&value); }
    // The listings of loaded items' value records (Item::packedValues).
    RunPool& packedValues() noexcept { return packedValues_; }
    // Where every list of items and groups has its room: a loaded list's
    // sized from the file (NodeList::borrow), a growing one's in size classes.
    RunPool& listRuns() noexcept { return listRuns_; }
    // Where OP5_viewValues lists the values of other items.
    std::vector<OP5_VALUE_INFO>& viewBuffer() noexcept { return viewBuffer_; }

    // Last error.
    void setError(uint32_t code, std::string text) noexcept;
    uint32_t lastError() const noexcept { return lastError_; }
    const char* lastErrorText() const noexcept { return lastErrorText_.c_str(); }

    // Undo flag and hook.
    void setHook(Opalite5::IUndoHook* hook) noexcept { hook_ = hook; }
    void enableUndo(bool enable) noexcept { undoEnabled_ = enable; }
    bool undoEnabled() const noexcept { return undoEnabled_; }
    Opalite5::IUndoHook* activeHook() const noexcept { return undoEnabled_ ? hook_ : nullptr; }

    // Change tracking: every mutation moves the revision on.
    void touch() noexcept { ++revision_; }
    uint64_t revision() const noexcept { return revision_; }
    void valueChanged(Item& item, uint16_t vid);
    void itemsShown(Item& item); // an item and its subtree became visible or changed TID

    // Values still read from disk.
    void diskValueDelta(int delta) noexcept { diskValues_ += delta; }
    bool isStreamed() const noexcept { return diskValues_ > 0; }
    void moveToRam();

    // Bytes of the loaded document that values point into.
    const std::shared_ptr<const uint8_t[]>& image() const noexcept { return image_; }
    void setImage(std::shared_ptr<const uint8_t[]> image) noexcept { image_ = std::move(image); }

    // Documents in files and memory images (SessionFiles.cpp).
    void open(const OP5_PARAMS& params);
    void save(const OP5_PARAMS& params);
    uint64_t saveSize(const OP5_PARAMS& params);

    // File state.
    bool used() const noexcept;
    void markOpened() noexcept { opened_ = true; }
    uint32_t fileType() const noexcept { return protected_ ? OP5_FILE_TYPE_PROTECTED : OP5_FILE_TYPE_PLAIN; }
    bool isProtected() const noexcept { return protected_; }
    const std::array<uint8_t, 16>& keyDigest() const noexcept { return keyDigest_; }
    void setProtection(bool isProtected, const std::array<uint8_t, 16>& digest) noexcept
    {
        protected_ = isProtected;
        keyDigest_ = digest;
    }
    // Empties the root after a failed open.
    void resetRoot();

    // Memory image kept between OP5_saveSize and OP5_save.
    struct ImageCache {
        uint64_t revision = 0;
        bool isProtected = false;
        std::array<uint8_t, 16> digest{};
        std::vector<uint8_t> bytes;
        bool valid = false;
    };
    ImageCache& imageCache() noexcept { return imageCache_; }

    // Bookmarks.
    int32_t createBookmark(Item* item);
    Item* bookmark(int32_t number) const noexcept;
    void removeBookmark(int32_t number);

    ReferenceIndex& references() noexcept { return references_; }

private:
    const std::vector<uint8_t>& memoryImage(const OP5_PARAMS& params);

    std::atomic<uint32_t> refs_{0};
    // Declared before the arenas: values release their bytes as the session
    // ends, and the image must outlive them.
    std::shared_ptr<const uint8_t[]> image_;
    // Before the arenas too, so that no list outlives its run.
    RunPool listRuns_;
    Arena<Item> items_;
    Arena<Group> groups_;
    Arena<ValueNode> values_;
    // Every value that ever kept bytes of its own: the only ones whose end
    // does anything, so the session ends them and not the millions of others.
    std::vector<ValueNode*> owners_;
    RunPool packedValues_;
    Item* root_ = nullptr;

    uint32_t lastError_ = 0;
    std::string lastErrorText_;
    Opalite5::IUndoHook* hook_ = nullptr;
    bool undoEnabled_ = true;
    bool opened_ = false;
    bool protected_ = false;
    std::array<uint8_t, 16> keyDigest_{};
    uint64_t revision_ = 0;
    int64_t diskValues_ = 0;
    std::vector<Item*> bookmarks_;
    ImageCache imageCache_;
    ReferenceIndex references_;
    std::vector<OP5_VALUE_INFO> viewBuffer_;
};

} // namespace op5
