// jemalloc's settings for every program of the tree, read from this symbol
// as the process starts (at its first allocation, before main).
//
// Closing a large document frees hundreds of thousands of small blocks in a
// row. Each thread keeps freed blocks in a cache of its own and hands them
// back to the arena a batch at a time, each batch going back to the slabs its
// blocks came from. With the default room, at most 200 blocks a size, the
// close of 20,000 channels hands them back in many small batches over slabs
// the processor's cache no longer holds; with room for 2,000 it takes about a
// sixth less time, and the close of 2,000 channels the same. The program's
// idle release (zarn::heap::releaseFree) empties the cache, so what it holds
// meanwhile is soon given back.
//
// Freed pages go back to the system over 30 s rather than jemalloc's 10 s.
// With the shorter time, closing a large setup soon after opening one gives
// back, in the middle of the close, the pages the last one left, about a
// twentieth of the close of 20,000 channels; the next open takes them again.
//
// Freed pages are only worth keeping if they are taken again. jemalloc gives
// back at once every freed block of 8 MB or more (oversize_threshold), so a
// text, a log buffer or an export image of that size is faulted in page by
// page at every use, at twice the time the C library takes: here no block is
// large enough for that. And a run of freed pages lying together, as a
// closed document's slabs leave them, is only cut for a block 64 times
// smaller at most (lg_extent_max_active_fit), so the next document's slabs
// are faulted in afresh beside them while they wait to be given back: here
// any run serves any block.
//
// A block asked for zeroed (calloc) over freed pages is zeroed by jemalloc by
// giving those pages back and faulting them in again as the caller writes
// them: a window's backing picture, a compressor's tables, a bitmap drawn
// again were faulted in page by page at every use (a grid's scroll repaint
// took over twice the time it takes with the zeros written, a 1 MB xz
// compression half as long again). Only thp:always makes it write the
// zeros instead, at 12 MB more resident memory after start. So calloc is
// taken here, in the program, ahead of the libraries: up to 32 MB the zeros
// are written, as the C library does for blocks it keeps; a larger block,
// which the C library too maps afresh, keeps jemalloc's zero pages, so the
// parts never written take no memory.

#include <jemalloc/jemalloc.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

extern "C" {
extern const char* malloc_conf;
const char* malloc_conf = "tcache_nslots_small_max:2000,lg_tcache_nslots_mul:3,dirty_decay_ms:30000,"
                          "oversize_threshold:0,lg_extent_max_active_fit:32";
}

namespace {

// The threshold set above reaches every arena but the first, which jemalloc
// makes before it reads its settings and which serves the main thread.
[[maybe_unused]] const bool firstArenaKeepsLargeBlocks = [] {
    size_t never = SIZE_MAX;
    return mallctl("arena.0.oversize_threshold", nullptr, nullptr, &never, sizeof never) == 0;
}();

using Calloc = void* (*)(size_t count, size_t size);

// Where the C library's malloc is preloaded back (HeapLibcMalloc.cpp) its
// calloc is taken as it is. Asked once, by name: the link cannot know.
// While the lookup itself takes zeroed blocks, they are zeroed below.
std::atomic<bool> cLibraryAsked{false};
std::atomic<Calloc> cLibraryCalloc{nullptr};
thread_local bool asking = false;

Calloc cLibrarysCalloc() noexcept
{
    if (!cLibraryAsked.load(std::memory_order_acquire) && !asking) {
        asking = true;
        cLibraryCalloc.store(reinterpret_cast<Calloc>(dlsym(RTLD_DEFAULT, "zarn_heap_libc_calloc")),
                             std::memory_order_relaxed);
        cLibraryAsked.store(true, std::memory_order_release);
        asking = false;
    }
    return cLibraryCalloc.load(std::memory_order_relaxed);
}

} // namespace

extern "C" {

void* calloc(size_t count, size_t size) noexcept
{
    if (const Calloc cLibrary = cLibrarysCalloc())
        return cLibrary(count, size);
    size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    constexpr size_t kZeroesWritten = size_t(32) << 20;
    if (total > kZeroesWritten && !asking)
        return mallocx(total, MALLOCX_ZERO);
    // Through a volatile pointer to whichever malloc serves: the compiler
    // would make malloc and the memset below a call to calloc, this one.
    void* (*volatile take)(size_t) = malloc;
    void* block = take(total);
    if (block != nullptr)
        std::memset(block, 0, total);
    return block;
}

} // extern "C"
