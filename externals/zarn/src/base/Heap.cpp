#include "zarn/base/Heap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>

namespace zarn::heap {

namespace {

// jemalloc's control call, looked up rather than linked: builds that keep
// another allocator (the sanitizers') have none.
using Mallctl = int (*)(const char* name, void* old, size_t* oldSize, void* value, size_t valueSize);

// Which allocator's figures tell the blocks the program holds. Being loaded
// is not enough: valgrind puts its own malloc in front of jemalloc, and a
// preloaded library can hand malloc to the C library in a program that links
// jemalloc. So each candidate is asked in turn whether a block just taken
// through malloc shows in its count.
enum class Source { Jemalloc, CLibrary, Replacement, None };

struct Heap {
    Source source = Source::None;
    Mallctl ctl = nullptr;
};

// Bytes jemalloc has handed this thread so far.
uint64_t allocatedByThisThread(Mallctl ctl) noexcept
{
    uint64_t bytes = 0;
    size_t size = sizeof bytes;
    return ctl("thread.allocated", &bytes, &size, nullptr, 0) == 0 ? bytes : 0;
}

size_t cLibraryInUse() noexcept
{
    return mallinfo2().uordblks;
}

// The older call, the one valgrind answers for the blocks it serves; its
// fields are ints, which a replacement keeps within range for its figures.
size_t replacementInUse() noexcept
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    return static_cast<unsigned>(mallinfo().uordblks);
#pragma GCC diagnostic pop
}

// Whether the count grows by a block taken through malloc.
template <typename Count>
bool counts(Count count) noexcept
{
    constexpr size_t probe = 64 * 1024;
    // Through a volatile pointer, or the compiler may drop the pair.
    void* (*volatile take)(size_t) = std::malloc;
    const uint64_t before = count();
    void* block = take(probe);
    const uint64_t after = count();
    std::free(block);
    return block != nullptr && after >= before + probe;
}

Heap findHeap() noexcept
{
    if (const auto ctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
        ctl != nullptr && counts([ctl] { return allocatedByThisThread(ctl); }))
        return {Source::Jemalloc, ctl};
    if (counts(cLibraryInUse))
        return {Source::CLibrary, nullptr};
    if (counts(replacementInUse))
        return {Source::Replacement, nullptr};
    return {};
}

const Heap& heap() noexcept
{
    static const Heap found = findHeap();
    return found;
}

} // namespace

void releaseFree() noexcept
{
    const Heap& h = heap();
    if (h.source == Source::Jemalloc) {
        // 4096 names every arena (MALLCTL_ARENAS_ALL); the thread's cache
        // goes first, or the blocks it keeps would hold their pages.
        h.ctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
        h.ctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
        return;
    }
    malloc_trim(0);
}

size_t bytesInUse() noexcept
{
    const Heap& h = heap();
    switch (h.source) {
    case Source::Jemalloc: {
        // Its statistics are a snapshot, taken anew at each epoch.
        uint64_t epoch = 1;
        size_t size = sizeof epoch;
        h.ctl("epoch", &epoch, &size, &epoch, size);
        size_t allocated = 0;
        size = sizeof allocated;
        return h.ctl("stats.allocated", &allocated, &size, nullptr, 0) == 0 ? allocated : 0;
    }
    case Source::CLibrary:
        return cLibraryInUse();
    case Source::Replacement:
        return replacementInUse();
    case Source::None:
        break;
    }
    return 0;
}

} // namespace zarn::heap
