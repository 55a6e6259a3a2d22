#include "zarn/base/Heap.h"

#include <dlfcn.h>
#include <malloc.h>

#include <cstdint>

namespace zarn::heap {

namespace {

// jemalloc's control call, looked up rather than linked: builds that keep
// another allocator (the sanitizers') have none.
using Mallctl = int (*)(const char* name, void* old, size_t* oldSize, void* value, size_t valueSize);

Mallctl mallctlCall() noexcept
{
    static const Mallctl call = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    return call;
}

} // namespace

void releaseFree() noexcept
{
    if (const Mallctl ctl = mallctlCall()) {
        // 4096 names every arena (MALLCTL_ARENAS_ALL); the thread's cache
        // goes first, or the blocks it keeps would hold their pages.
        ctl("thread.tcache.flush", nullptr, nullptr, nullptr, 0);
        ctl("arena.4096.purge", nullptr, nullptr, nullptr, 0);
        return;
    }
    malloc_trim(0);
}

size_t bytesInUse() noexcept
{
    if (const Mallctl ctl = mallctlCall()) {
        // Its statistics are a snapshot, taken anew at each epoch.
        uint64_t epoch = 1;
        size_t size = sizeof epoch;
        ctl("epoch", &epoch, &size, &epoch, size);
        size_t allocated = 0;
        size = sizeof allocated;
        return ctl("stats.allocated", &allocated, &size, nullptr, 0) == 0 ? allocated : 0;
    }
    return mallinfo2().uordblks;
}

} // namespace zarn::heap
