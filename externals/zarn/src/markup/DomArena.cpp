#include "zarn/markup/DomArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "zarn/base/Unicode.h"
#include "zarn/markup/DomNode.h"

namespace zarn {

namespace {

// Full-size blocks of arenas that are gone, for the next documents. Without
// it every large document read or built gives its memory back to the system
// and the next one faults it in again, page by page. Bounded: past the limit
// blocks go back to the heap.
class BlockPool {
public:
    static constexpr size_t kMaxKept = 512; // 32 MiB of 64 KiB blocks

    std::unique_ptr<std::byte[]> take()
    {
        std::lock_guard lock(mutex_);
        if (blocks_.empty())
            return nullptr;
        std::unique_ptr<std::byte[]> block = std::move(blocks_.back());
        blocks_.pop_back();
        return block;
    }
    void give(std::unique_ptr<std::byte[]>& block) noexcept
    {
        std::lock_guard lock(mutex_);
        if (blocks_.size() >= kMaxKept)
            return;
        try {
            blocks_.push_back(std::move(block));
        } catch (...) {
            // No room to keep it: the caller frees it.
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

BlockPool& blockPool()
{
    // Never destroyed: documents may die while statics are torn down.
    static BlockPool* const pool = new BlockPool;
    return *pool;
}

} // namespace

DomArena::~DomArena()
{
    BlockPool& pool = blockPool();
    for (Block& block : blocks_)
        if (block.size == kBlockSize)
            pool.give(block.data);
}

void DomArena::addBlock(size_t size)
{
    const size_t grown = kFirstBlockSize << std::min<size_t>(blocks_.size(), 6);
    const size_t blockSize = std::max(std::min(grown, kBlockSize), size);
    blocks_.reserve(blocks_.size() + 1);
    std::unique_ptr<std::byte[]> data = blockSize == kBlockSize ? blockPool().take() : nullptr;
    if (data == nullptr)
        data = std::make_unique_for_overwrite<std::byte[]>(blockSize);
    blocks_.push_back(Block{std::move(data), blockSize});
    cursor_ = blocks_.back().data.get();
    end_ = cursor_ + blockSize;
}

void* DomArena::allocateAligned(size_t size)
{
    const size_t misalignment = reinterpret_cast<uintptr_t>(cursor_) % kAlign;
    if (misalignment != 0)
        cursor_ += std::min<size_t>(kAlign - misalignment, static_cast<size_t>(end_ - cursor_));
    if (static_cast<size_t>(end_ - cursor_) < size)
        addBlock(size);
    void* memory = cursor_;
    cursor_ += size;
    return memory;
}

std::string_view DomArena::copyBytes(std::string_view bytes)
{
    const size_t n = bytes.size();
    if (n == 0)
        return {};
    char* out = allocateBytes(n);
    std::memcpy(out, bytes.data(), n);
    return std::string_view(out, n);
}

char* DomArena::allocateBytes(size_t n)
{
    if (n == 0)
        return nullptr;
    char* out;
    if (n > kBlockSize / 4) {
        // Left out of the blocks, so that a long text does not waste most of one.
        largeBytes_.reserve(largeBytes_.size() + 1);
        largeBytes_.push_back(std::make_unique_for_overwrite<char[]>(n));
        out = largeBytes_.back().get();
    } else {
        if (static_cast<size_t>(end_ - cursor_) < n)
            addBlock(n);
        out = reinterpret_cast<char*>(cursor_);
        cursor_ += n;
    }
    return out;
}

const String* DomArena::shareName(std::string_view utf8)
{
    if (const auto it = names_.find(utf8); it != names_.end())
        return it->second.get();
    auto name = std::make_unique<String>(fromUtf8(utf8));
    const String* shared = name.get();
    names_.emplace(copyBytes(utf8), std::move(name));
    return shared;
}

namespace {

size_t recentSlot(const String& name, size_t slots) noexcept
{
    return (name.size() * 31 + (name.empty() ? 0 : name.back())) % slots;
}

} // namespace

const String* DomArena::findName(const String& name) const
{
    const String*& recent = recentNames_[recentSlot(name, kRecentNames)];
    if (recent != nullptr && *recent == name)
        return recent;
    const auto it = textNames_.find(name);
    if (it == textNames_.end())
        return nullptr;
    recent = it->second.get();
    return recent;
}

const String* DomArena::shareName(const String& name)
{
    if (const String* known = findName(name))
        return known;
    auto shared = std::make_unique<String>(name);
    const String* kept = shared.get();
    textNames_.emplace(std::u16string_view(*kept), std::move(shared));
    recentNames_[recentSlot(name, kRecentNames)] = kept;
    return kept;
}

bool DomArena::copyAsUtf8(std::u16string_view text, std::string_view& out)
{
    const size_t n = text.size();
    out = {};
    if (n == 0)
        return true;
    // At most three bytes a unit (a pair takes four for two): written where
    // the next bytes go when they fit, and kept only when whole.
    if (3 * n <= static_cast<size_t>(end_ - cursor_)) {
        char* const begin = reinterpret_cast<char*>(cursor_);
        char* w = begin;
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = text[i];
            if (c < 0x80) {
                *w++ = static_cast<char>(c);
                continue;
            }
            char32_t cp = c;
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c > 0xDBFF || i + 1 == n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                    return false;
                cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
            }
            w += utf8::encode(cp, w);
        }
        cursor_ = reinterpret_cast<std::byte*>(w);
        out = std::string_view(begin, size_t(w - begin));
        return true;
    }
    std::string bytes;
    if (utf8::appendUtf8(bytes, text) != 0)
        return false;
    out = copyBytes(bytes);
    return true;
}

void DomArena::recycle(void* memory, size_t size) noexcept
{
    // Sizes past the free lists stay unused until the arena goes: no node is
    // that large.
    const size_t cls = rounded(size) / kAlign - 1;
    if (cls >= kClasses)
        return;
    free_[cls] = ::new (memory) FreeSlot{free_[cls]};
}

} // namespace zarn
