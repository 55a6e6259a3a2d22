#include "zarn/base/Heap.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Builds that link jemalloc: every one but the sanitizers', whose allocator
// holds freed blocks back in a quarantine of its own.
#if ZARN_TEST_JEMALLOC
namespace {

// Resident bytes of this process, as the system counts them.
size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Many small blocks, as a closed document leaves them: 64 MB of 256-byte
// blocks, every page written.
std::vector<std::unique_ptr<char[]>> smallBlocks()
{
    std::vector<std::unique_ptr<char[]>> blocks(256 * 1024);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(256);
        std::memset(block.get(), 1, 256);
    }
    return blocks;
}

// Every program of the tree links jemalloc ahead of the C library: the malloc
// this program calls must be its, or large documents close slowly again.
TEST(HeapTest, MallocIsJemallocs)
{
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&::malloc), &info), 0);
    ASSERT_NE(info.dli_fname, nullptr);
    EXPECT_NE(std::string(info.dli_fname).find("libjemalloc"), std::string::npos)
        << "malloc comes from " << info.dli_fname;
}

// The tree's settings reach jemalloc (zarn/src/base/HeapSettings.cpp): each
// thread's cache holds up to 2,000 freed blocks a size, and freed pages stay
// 30 s, or closing a large setup slows again.
TEST(HeapTest, TheThreadCacheHasTheTreesRoom)
{
    using Mallctl = int (*)(const char* name, void* old, size_t* oldSize, void* value, size_t valueSize);
    const auto ctl = reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
    ASSERT_NE(ctl, nullptr);
    unsigned slots = 0;
    size_t size = sizeof slots;
    ASSERT_EQ(ctl("opt.tcache_nslots_small_max", &slots, &size, nullptr, 0), 0);
    EXPECT_EQ(slots, 2000u);
    ssize_t multiple = 0;
    size = sizeof multiple;
    ASSERT_EQ(ctl("opt.lg_tcache_nslots_mul", &multiple, &size, nullptr, 0), 0);
    EXPECT_EQ(multiple, 3);
    // Freed pages stay 30 s before they go back, as the arenas were made with.
    ssize_t decay = 0;
    size = sizeof decay;
    ASSERT_EQ(ctl("opt.dirty_decay_ms", &decay, &size, nullptr, 0), 0);
    EXPECT_EQ(decay, 30000);
    ASSERT_EQ(ctl("arena.0.dirty_decay_ms", &decay, &size, nullptr, 0), 0);
    EXPECT_EQ(decay, 30000);
}

TEST(HeapTest, ReleasingFreedBlocksGivesTheirPagesBack)
{
    auto blocks = smallBlocks();
    const size_t full = residentBytes();
    blocks.clear();
    blocks.shrink_to_fit();
    zarn::heap::releaseFree();
    const size_t released = residentBytes();
    EXPECT_LT(released + 48u * 1024 * 1024, full) << full << " resident before, " << released << " after";
}

TEST(HeapTest, BlocksInUseAreCounted)
{
    const size_t before = zarn::heap::bytesInUse();
    auto blocks = smallBlocks();
    const size_t held = zarn::heap::bytesInUse();
    EXPECT_GE(held, before + 64u * 1024 * 1024);
    blocks.clear();
    blocks.shrink_to_fit();
    EXPECT_LT(zarn::heap::bytesInUse(), held - 60u * 1024 * 1024);
}

} // namespace
#endif
