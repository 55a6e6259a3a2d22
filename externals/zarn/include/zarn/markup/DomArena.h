#pragma once
// zarn::DomArena: the memory the nodes of one document are made in. Reading a
// large file makes hundreds of thousands of small nodes; taking them from a
// few large blocks instead of one heap allocation each is what keeps reading
// fast, and deleting the document gives the blocks back at once.
//
// The arena lives as long as its document holds it or any node made in it is
// alive, so a node moved into another document never outlives its memory. A
// deleted node's memory is kept for the next node of its size. Like the tree
// it serves, an arena is used by one thread at a time. Full-size blocks of an
// arena that is gone are kept (up to a bound) for the next documents.
//
// A document read from text is made of nodes that own no memory of their own
// (their names and texts lie in the arena) and never leave its tree: such a
// document drops all its nodes at once instead of deleting them one by one.
// The arena learns when that stops holding (walkToFree): a node made free or
// moved between lists, a node made with or given a text of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

class DomNode;

// A name an arena holds for every element of that name (DomArena::shareName).
struct DomSharedName {
    const String* name;
};

class DomArena {
public:
    DomArena(const DomArena&) = delete;
    DomArena& operator=(const DomArena&) = delete;

    // A new arena held by the caller; drop it with release().
    static DomArena* create() { return new DomArena(); }
    // One more hold on the arena.
    void retain() noexcept { ++holds_; }
    // Gives up one hold (the creator's or a document's); with the last, and
    // no node made in it alive, every block goes.
    void release() noexcept
    {
        if (--holds_ == 0 && nodes_ == 0)
            delete this;
    }

    // What a node made from these arguments owns: nothing for none, or for
    // a name the arena holds.
    template <typename... Args>
    static constexpr bool ownsNothing()
    {
        if constexpr (sizeof...(Args) == 0)
            return true;
        else if constexpr (sizeof...(Args) == 1)
            return (std::is_same_v<std::remove_cvref_t<Args>, DomSharedName> && ...);
        else
            return false;
    }

    // A node made in the arena when there is one, on the heap otherwise.
    // Either way the usual delete (as through unique_ptr) frees it rightly.
    template <typename T, typename... Args>
    static std::unique_ptr<T> make(DomArena* arena, Args&&... args)
    {
        if (arena != nullptr)
            arena->walkToFree(); // a free node: it may outlive the tree
        return makeChild<T>(arena, std::forward<Args>(args)...);
    }
    // The same for a node that goes at once into a composite made in the
    // same arena (see DomComposite::appendNew).
    template <typename T, typename... Args>
    static std::unique_ptr<T> makeChild(DomArena* arena, Args&&... args)
    {
        if (arena == nullptr)
            return std::make_unique<T>(std::forward<Args>(args)...);
        // Made with a text or a name of its own, it may own memory.
        if constexpr (!ownsNothing<Args...>())
            arena->walkToFree();
        void* memory = arena->allocate(sizeof(T));
        T* node;
        try {
            node = ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            arena->recycle(memory, sizeof(T));
            throw;
        }
        arena->adopt(*node, sizeof(T));
        return std::unique_ptr<T>(node);
    }

    // Nodes made in the arena must be deleted one by one from now on.
    void walkToFree() noexcept { walkToFree_ = true; }
    // Whether every node made in the arena and alive lies in one tree, owns
    // no memory and holds only nodes of the arena, so that dropNodes() may
    // stand for deleting the tree.
    bool canDropNodes() const noexcept { return !walkToFree_; }
    // Forgets every node at once (see canDropNodes): their memory goes with
    // the arena's blocks. Nothing may point at them afterwards.
    void dropNodes() noexcept { nodes_ = 0; }

    // A copy of the bytes that lives as long as the arena: texts read into
    // the document wait here until they are first asked for.
    std::string_view copyBytes(std::string_view bytes);
    // Room for n bytes that lives as long as the arena (null for none).
    char* allocateBytes(size_t n);
    // One String per name for the whole arena, made from UTF-8 bytes the
    // caller has checked; it lives as long as the arena.
    const String* shareName(std::string_view utf8);
    // The same for a name given as text: how documents built in the arena
    // name their elements without a string each.
    const String* shareName(const String& name);
    // The name shareName made for that text before, or null.
    const String* findName(const String& name) const;
    // Text as UTF-8 bytes that live as long as the arena, into out; false,
    // keeping nothing, for text that UTF-8 cannot carry exactly (an unpaired
    // surrogate).
    bool copyAsUtf8(std::u16string_view text, std::string_view& out);
    // The same for a list of plain records.
    template <typename T>
        requires std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>
    const T* copyItems(const T* items, size_t count)
    {
        if (count == 0)
            return nullptr;
        static_assert(alignof(T) <= kAlign);
        void* memory = allocate(count * sizeof(T));
        std::memcpy(memory, items, count * sizeof(T));
        return static_cast<const T*>(memory);
    }

    // Room for count plain records that lives as long as the arena.
    template <typename T>
        requires std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>
    T* allocateItems(size_t count)
    {
        static_assert(alignof(T) <= kAlign);
        return static_cast<T*>(allocate(count * sizeof(T)));
    }

    // The blocks held, for tests of reuse.
    size_t blockCount() const noexcept { return blocks_.size(); }

private:
    friend class DomNode;

    // Blocks grow from small (a settings document is a few nodes) to this.
    static constexpr size_t kFirstBlockSize = 1024;
    static constexpr size_t kBlockSize = 64 * 1024;
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kClasses = 32; // free lists for sizes up to 32 * kAlign

    DomArena() = default;
    ~DomArena();

    static constexpr size_t rounded(size_t size) noexcept { return (size + kAlign - 1) / kAlign * kAlign; }

    void* allocate(size_t size)
    {
        size = rounded(size);
        const size_t cls = size / kAlign - 1;
        if (cls < kClasses && free_[cls] != nullptr) {
            FreeSlot* slot = free_[cls];
            free_[cls] = slot->next;
            return slot;
        }
        // Bytes copied before may have left the cursor unaligned.
        const size_t misalignment = reinterpret_cast<uintptr_t>(cursor_) % kAlign;
        if (misalignment != 0 || static_cast<size_t>(end_ - cursor_) < size)
            return allocateAligned(size);
        void* memory = cursor_;
        cursor_ += size;
        return memory;
    }
    void* allocateAligned(size_t size);
    // Starts a new block with room for at least size bytes.
    void addBlock(size_t size);
    // Keeps the memory of a node of that size for the next one.
    void recycle(void* memory, size_t size) noexcept;
    // Marks the node as the arena's and holds the arena for it.
    void adopt(DomNode& node, size_t size) noexcept;

    struct FreeSlot {
        FreeSlot* next;
    };
    struct Block {
        std::unique_ptr<std::byte[]> data;
        size_t size;
    };
    // The names shareName made, by their bytes, and by their text.
    std::unordered_map<std::string_view, std::unique_ptr<String>> names_;
    std::unordered_map<std::u16string_view, std::unique_ptr<String>> textNames_;
    // The text names met last, by length and last unit: a document repeats
    // a few names many times, and a compare costs less than a hash.
    static constexpr size_t kRecentNames = 32;
    mutable const String* recentNames_[kRecentNames] = {};
    // Byte copies too large to share a block.
    std::vector<std::unique_ptr<char[]>> largeBytes_;
    std::vector<Block> blocks_;
    std::byte* cursor_ = nullptr;
    std::byte* end_ = nullptr;
    FreeSlot* free_[kClasses] = {};
    size_t holds_ = 1;
    // The nodes made in the arena and alive: each holds it too.
    size_t nodes_ = 0;
    bool walkToFree_ = false;
};

} // namespace zarn
