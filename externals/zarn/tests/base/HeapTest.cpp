#include "zarn/base/Heap.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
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

// The allocator this run has: jemalloc, as every program of the tree links
// it, or the C library's where the test below preloads it back.
const char* const kCLibraryRun = "ZARN_TEST_HEAP_CLIBRARY";

bool cLibraryRun()
{
    return std::getenv(kCLibraryRun) != nullptr;
}

std::string mallocLibrary()
{
    Dl_info info{};
    if (dladdr(dlsym(RTLD_DEFAULT, "malloc"), &info) == 0 || info.dli_fname == nullptr)
        return "(unknown)";
    return info.dli_fname;
}

void expectThisRunsMalloc()
{
    const std::string library = mallocLibrary();
    const char* expected = cLibraryRun() ? "libvantic_libc_malloc" : "libjemalloc";
    EXPECT_NE(library.find(expected), std::string::npos) << "malloc comes from " << library;
}

// Every program of the tree links jemalloc ahead of the C library: the malloc
// this program calls must be its, or large documents close slowly again.
TEST(HeapTest, MallocIsJemallocs)
{
    const std::string library = mallocLibrary();
    EXPECT_NE(library.find("libjemalloc"), std::string::npos) << "malloc comes from " << library;
}

// Minor page faults taken by this thread so far.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A block taken (zeroed, as calloc gives it, or not) and written whole, as a
// text, a log buffer, an export image or a window's backing picture is.
void writeBlock(size_t size, bool zeroed)
{
    char* block = static_cast<char*>(zeroed ? std::calloc(1, size) : std::malloc(size));
    ASSERT_NE(block, nullptr);
    if (zeroed) {
        // The last use left ones in the same pages.
        const char* begin = block;
        const char* end = begin + size;
        EXPECT_EQ(std::find_if(begin, end, [](char c) { return c != 0; }), end) << "a zeroed block holds data";
    }
    std::memset(block, 1, size);
    // Read back, or the compiler may drop the block.
    volatile char last = block[size - 1];
    (void)last;
    std::free(block);
}

struct LargeBlock {
    size_t size;
    bool zeroed;
};

void PrintTo(const LargeBlock& block, std::ostream* out)
{
    *out << (block.size >> 20) << " MB" << (block.zeroed ? ", zeroed" : "");
}

class HeapLargeBlockTest : public ::testing::TestWithParam<LargeBlock> {};

// A large block freed is taken again from the pages it had: writing it again
// costs no page faults, as with the C library's allocator, rather than one for
// each of its pages; a zeroed one up to 32 MB too.
TEST_P(HeapLargeBlockTest, IsTakenAgainWithoutPageFaults)
{
    const LargeBlock block = GetParam();
    writeBlock(block.size, block.zeroed);
    const long before = pageFaults();
    writeBlock(block.size, block.zeroed);
    const long faults = pageFaults() - before;
    const long pages = static_cast<long>(block.size / static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_LT(faults, pages / 16) << faults << " page faults for a block of " << pages << " pages";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeapLargeBlockTest,
                         ::testing::Values(LargeBlock{size_t(1) << 20, false}, LargeBlock{size_t(8) << 20, false},
                                           LargeBlock{size_t(10) << 20, false}, LargeBlock{size_t(64) << 20, false},
                                           LargeBlock{size_t(1) << 20, true}, LargeBlock{size_t(6) << 20, true},
                                           LargeBlock{size_t(9) << 20, true}, LargeBlock{size_t(32) << 20, true}));

// Zeroed blocks of every size come from the allocator that serves malloc:
// they read zero, grow and are freed through it.
TEST(HeapTest, ZeroedBlocksBelongToTheAllocatorServingMalloc)
{
    expectThisRunsMalloc();
    for (const size_t size : {size_t(24), size_t(4096), size_t(1) << 20, size_t(40) << 20}) {
        char* block = static_cast<char*>(std::calloc(1, size));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(block[0], 0) << size;
        EXPECT_EQ(block[size - 1], 0) << size;
        block = static_cast<char*>(std::realloc(block, size * 2));
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(block[size - 1], 0) << size;
        std::free(block);
    }
}

// A zeroed block over 32 MB keeps the system's zero pages: the parts never
// written take no memory.
TEST(HeapTest, AHugeZeroedBlockTakesMemoryOnlyWhereWritten)
{
    // Freed pages given back first, so that none is counted before and after.
    zarn::heap::releaseFree();
    const size_t before = residentBytes();
    char* block = static_cast<char*>(std::calloc(96, size_t(1) << 20));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[(size_t(96) << 20) - 1] = 1;
    const size_t resident = residentBytes();
    std::free(block);
    EXPECT_LT(resident, before + (size_t(8) << 20)) << before << " resident before, " << resident << " after";
}

// A document's blocks: 64 MB of 256-byte blocks with, after every 99, one of
// 20,000 bytes (a list's or a text's buffer), every page written.
std::vector<std::unique_ptr<char[]>> documentBlocks()
{
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(256 * 1024);
    for (size_t total = 0; total < (64u << 20);) {
        const size_t size = blocks.size() % 100 == 99 ? 20000 : 256;
        blocks.push_back(std::make_unique<char[]>(size));
        std::memset(blocks.back().get(), 1, size);
        total += size;
    }
    return blocks;
}

// The blocks of a closed document leave their pages to the next one: building
// the same blocks again costs few page faults, rather than one a page while
// the freed pages wait to be given back.
TEST(HeapTest, FreedBlocksLeaveTheirPagesToTheNextDocument)
{
    expectThisRunsMalloc();
    documentBlocks();
    const long before = pageFaults();
    documentBlocks();
    const long faults = pageFaults() - before;
    const long pages = static_cast<long>((64u << 20) / static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    EXPECT_LT(faults, pages / 16) << faults << " page faults for " << pages << " pages of a document's blocks";
}

using Mallctl = int (*)(const char* name, void* old, size_t* oldSize, void* value, size_t valueSize);

Mallctl mallctlCall()
{
    return reinterpret_cast<Mallctl>(dlsym(RTLD_DEFAULT, "mallctl"));
}

// How often a thread cache has handed blocks of the given size back to this
// thread's arena so far.
uint64_t cacheFlushes(Mallctl ctl, size_t blockSize)
{
    uint64_t epoch = 1;
    size_t size = sizeof epoch;
    ctl("epoch", &epoch, &size, &epoch, size);
    unsigned arena = 0;
    size = sizeof arena;
    ctl("thread.arena", &arena, &size, nullptr, 0);
    unsigned bins = 0;
    size = sizeof bins;
    ctl("arenas.nbins", &bins, &size, nullptr, 0);
    for (unsigned bin = 0; bin < bins; ++bin) {
        size_t binSize = 0;
        size = sizeof binSize;
        const std::string name = "arenas.bin." + std::to_string(bin) + ".size";
        if (ctl(name.c_str(), &binSize, &size, nullptr, 0) != 0 || binSize != blockSize)
            continue;
        uint64_t flushes = 0;
        size = sizeof flushes;
        const std::string stat = "stats.arenas." + std::to_string(arena) + ".bins." + std::to_string(bin) + ".nflushes";
        if (ctl(stat.c_str(), &flushes, &size, nullptr, 0) == 0)
            return flushes;
    }
    ADD_FAILURE() << "no statistics for blocks of " << blockSize << " bytes";
    return 0;
}

// Closing a large document frees hundreds of thousands of small blocks in a
// row: the thread keeps the freed blocks of a size by the thousand, rather
// than handing them back to their slabs in many small batches.
TEST(HeapTest, FreedSmallBlocksWaitInTheThreadsCache)
{
    const Mallctl ctl = mallctlCall();
    ASSERT_NE(ctl, nullptr);
    constexpr size_t blockSize = 16;
    constexpr size_t count = 1800;
    const auto takeAndFree = [] {
        std::vector<void*> blocks(count);
        void* (*volatile take)(size_t) = std::malloc;
        for (void*& block : blocks)
            block = take(blockSize);
        for (void* block : blocks)
            std::free(block);
    };
    takeAndFree();
    const uint64_t before = cacheFlushes(ctl, blockSize);
    takeAndFree();
    takeAndFree();
    EXPECT_EQ(cacheFlushes(ctl, blockSize), before) << "freed blocks went back to the arena";
}

TEST(HeapTest, ReleasingFreedBlocksGivesTheirPagesBack)
{
    expectThisRunsMalloc();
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
    expectThisRunsMalloc();
    const size_t before = zarn::heap::bytesInUse();
    auto blocks = smallBlocks();
    const size_t held = zarn::heap::bytesInUse();
    EXPECT_GE(held, before + 64u * 1024 * 1024);
    blocks.clear();
    blocks.shrink_to_fit();
    EXPECT_LT(zarn::heap::bytesInUse(), held - 60u * 1024 * 1024);
}

// A run of this program with the C library's malloc preloaded back: the
// heap's figures and its release are the C library's, not those of the
// jemalloc still loaded but serving nothing (as under valgrind), and zeroed
// blocks are the C library's too.
TEST(HeapTest, TheCLibrarysHeapIsTheOneReadWhereItServesMalloc)
{
    std::vector<std::string> args{"/proc/self/exe",
                                  "--gtest_filter=HeapTest.BlocksInUseAreCounted:"
                                  "HeapTest.ReleasingFreedBlocksGivesTheirPagesBack:"
                                  "HeapTest.ZeroedBlocksBelongToTheAllocatorServingMalloc"};
    std::vector<std::string> variables{std::string("LD_PRELOAD=") + ZARN_TEST_LIBC_MALLOC,
                                       std::string(kCLibraryRun) + "=1"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "LD_PRELOAD=", 11) != 0)
            variables.emplace_back(*variable);
    }
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0) << std::strerror(errno);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the heap's tests failed with the C library's malloc (above)";
}

} // namespace
#endif
