/*
 * Checks a cache of samples by index that lives in memory blocks while small and in a temporary
 * file once more than 1 MiB is announced or a put needs it. Stored indices are tracked as a sorted
 * list of merged ranges, and reads consult these to tell a cached element from a gap. The fixture
 * takes over the temporary names and the free-space query, so the tests decide where files go and
 * how full the disk seems. Later tests cover the thinned-out view, the block table, the range list
 * and the file stream on their own.
 */
#include "qmr/channels/SampleCache.h"

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace qmr {
namespace {

namespace fs = std::filesystem;
using zarncom::ScalarValue;

constexpr uint64_t kCacheMiB = 1048576;
// The multiplication is done in 64 bits; in 32 signed bits 2^31 would not fit.
constexpr uint64_t kCacheTwoGiB = 2048 * kCacheMiB;

FlaggedSample cacheSample(uint64_t payload) { return FlaggedSample::from({payload, ScalarValue::kU32}); }

// Copies the list into a vector so that it can be compared, and printed on failure, as one value.
std::vector<SampleRange> cacheRanges(const SampleRangeList& list) { return {list.begin(), list.end()}; }

// Temporary files go to a folder of the test's own, and the free space the
// cache sees is the test's to set.
class SampleCacheTest : public zarn::test::TempDirTest {
protected:
    SampleCacheTest() : TempDirTest("qmr-cache") {}

    void SetUp() override
    {
        // The counter makes each name unique and predictable: the first file asked for in a test
        // is SampleCache-1.tmp, which some tests rely on.
        zarn::setTempFileNameService([this](const zarn::String& prefix) {
            prefixes.push_back(prefix);
            return at(zarn::toUtf8(prefix) + "-" + std::to_string(++names) + ".tmp");
        });
        // Returning false stands for a query that failed; the count is then left unset.
        setSampleCacheFreeSpaceQuery([this](const zarn::String& folder, uint64_t* count) {
            folders.push_back(folder);
            if (!freeSpaceKnown)
                return false;
            *count = freeSpace;
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks hold this fixture's address and outlive it, so they have to be taken out
        // before the fixture is destroyed, or a later call would use a dead object.
        zarn::setTempFileNameService({});
        setSampleCacheFreeSpaceQuery({});
    }

public:
    // Counts whatever is in the test's folder, so a leftover file shows up. It is public because
    // the free function template below calls it, too.
    size_t filesInFolder() const
    {
        return size_t(std::distance(fs::directory_iterator(dir()), fs::directory_iterator()));
    }

protected:
    std::vector<zarn::String> prefixes;
    std::vector<zarn::String> folders;
    int names = 0;
    bool freeSpaceKnown = true;
    // 1 TiB, enough for the files that tests open without setting a figure of their own.
    uint64_t freeSpace = uint64_t(1) << 40;
};

// --- when the cache moves to a file ---

template <typename T>
void expectCacheMode(SampleCacheTest& test, uint64_t count, bool inFile)
{
    // Starts with blocks of 4096 bytes' worth of elements, which differs from the large block
    // size. The block size seen after opening therefore tells which way the cache went.
    SampleCache<T> cache(4096 / sizeof(T));
    cache.openFile(count);
    EXPECT_EQ(cache.inFile(), inFile) << count << " elements of " << sizeof(T);
    EXPECT_EQ(test.filesInFolder(), inFile ? 1u : 0u);
    if (inFile) {
        // The file gets its full length on opening, before any element is written.
        EXPECT_EQ(fs::file_size(zarn::toUtf8(cache.filePath())), count * sizeof(T));
        EXPECT_EQ(cache.blocks().perBlock(), kSampleCacheLargeBlock<T>);
        // In file mode no memory blocks are kept.
        EXPECT_EQ(cache.blocks().capacity(), 0u);
    } else {
        EXPECT_EQ(cache.blocks().perBlock(), 4096 / sizeof(T));
        EXPECT_GE(cache.blocks().capacity(), count);
    }
}

TEST_F(SampleCacheTest, AnnouncedSizesAbove1MiBGoToAFile)
{
    // The limit is 1048576 bytes, itself still in memory. Doubles take 8, so 131072 fit exactly.
    // Flagged samples take 9: 116508 make 1048572 bytes, one more makes 1048581. Timed samples
    // take 24: 43690 make 1048560, one more makes 1048584.
    expectCacheMode<double>(*this, 131072, false);
    expectCacheMode<double>(*this, 131073, true);
    expectCacheMode<EnvelopeEntry>(*this, 131072, false);
    expectCacheMode<EnvelopeEntry>(*this, 131073, true);
    expectCacheMode<FlaggedSample>(*this, 116508, false);
    expectCacheMode<FlaggedSample>(*this, 116509, true);
    expectCacheMode<TimedFlaggedSample>(*this, 43690, false);
    expectCacheMode<TimedFlaggedSample>(*this, 43691, true);
    // Every file went with its cache.
    EXPECT_EQ(filesInFolder(), 0u);
    // Four of the eight calls went to a file. Each asked once for a name and once for the free
    // space, and the memory cases asked for neither.
    EXPECT_EQ(prefixes, std::vector<zarn::String>(4, u"SampleCache"));
    EXPECT_EQ(folders, std::vector<zarn::String>(4, root()));
}

TEST_F(SampleCacheTest, OwnerBlockSizeUntilClearedThen1MiBWorth)
{
    // The block sizes are the owner's choice, here 4096 bytes divided by the element size.
    // Clearing replaces them with as many elements as fit into 1 MiB, 1048576 / 9 = 116508 for
    // flagged samples.
    SampleCache<FlaggedSample> flagged(455);
    SampleCache<TimedFlaggedSample> timed(170);
    SampleCache<EnvelopeEntry> envelope(512);
    SampleCache<double> doubles(512);
    EXPECT_EQ(flagged.blocks().perBlock(), 455u);
    EXPECT_EQ(timed.blocks().perBlock(), 170u);
    EXPECT_EQ(envelope.blocks().perBlock(), 512u);
    flagged.clear();
    timed.clear();
    envelope.clear();
    doubles.clear();
    EXPECT_EQ(flagged.blocks().perBlock(), 116508u);
    EXPECT_EQ(timed.blocks().perBlock(), 43690u);
    EXPECT_EQ(envelope.blocks().perBlock(), 131072u);
    EXPECT_EQ(doubles.blocks().perBlock(), 131072u);
}

TEST_F(SampleCacheTest, ShortOfSpaceSaysWhatWasAskedAndWhatIsFree)
{
    SampleCache<double> cache(512);
    cache.put(3, 1.5);
    // Free space exceeds the request by 5 MiB and is still refused, since 10 MiB have to remain
    // after the file.
    freeSpace = kCacheTwoGiB + 5 * kCacheMiB;
    EXPECT_EQ(zarn::test::thrownText([&] { cache.openFile(kCacheTwoGiB / sizeof(double)); }),
              "Insufficient space in temp folder: " + dir().native() + ", Requested: 2048MB, Free: (2053MB)");
    // The blocks went before the check, the ranges stay, no file was made.
    EXPECT_FALSE(cache.inFile());
    EXPECT_EQ(cache.blocks().capacity(), 0u);
    EXPECT_EQ(cache.ranges().size(), 1u);
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(SampleCacheTest, TheFileLeavesTenMiBFree)
{
    SampleCache<double> cache(512);
    const uint64_t bytes = 131073 * sizeof(double);
    // One byte short of the file plus the margin. The message rounds, so the request of 1048584
    // bytes reads 1.00001MB and the free space reads 11MB.
    freeSpace = bytes + 10 * kCacheMiB - 1;
    EXPECT_EQ(zarn::test::thrownText([&] { cache.openFile(131073); }),
              "Insufficient space in temp folder: " + dir().native() + ", Requested: 1.00001MB, Free: (11MB)");
    // Exactly the margin left over is enough. The failed attempt before does not stop the same
    // cache from opening its file now.
    freeSpace = bytes + 10 * kCacheMiB;
    cache.openFile(131073);
    EXPECT_TRUE(cache.inFile());
}

TEST_F(SampleCacheTest, AByteSizePast64BitsIsShortOfSpace)
{
    SampleCache<FlaggedSample> cache(455);
    // Even the largest free space that can be reported must not help. 9 * 2^63 wraps to 2^63 in 64
    // bits, which would pass the check, so the size has to be compared without wrapping.
    freeSpace = ~uint64_t(0);
    // 2^63 elements of 9 bytes: 9 * 2^43 MB.
    EXPECT_EQ(zarn::test::thrownText([&] { cache.openFile(uint64_t(1) << 63); }),
              "Insufficient space in temp folder: " + dir().native() +
                  ", Requested: 7.91648e+13MB, Free: (1.75922e+13MB)");
    EXPECT_FALSE(cache.inFile());
}

TEST_F(SampleCacheTest, AFailedFreeSpaceQueryNamesTheFolder)
{
    SampleCache<double> cache(512);
    freeSpaceKnown = false;
    EXPECT_EQ(zarn::test::thrownText([&] { cache.openFile(200000); }),
              "Error getting free space for temp folder: " + dir().native());
    EXPECT_FALSE(cache.inFile());
}

TEST_F(SampleCacheTest, AFileThatCannotBeMadeSaysWhichAndWhy)
{
    zarn::setTempFileNameService([this](const zarn::String&) { return at("missing/SampleCache-1.tmp"); });
    SampleCache<double> cache(512);
    const std::string text = zarn::test::thrownText([&] { cache.openFile(200000); });
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins that way.
    EXPECT_EQ(text.rfind("Failed to open file '" + file("missing/SampleCache-1.tmp") + "'", 0), 0u) << text;
    // The fixed words and the two quotes make 22 characters. Anything longer means that a reason
    // follows the path.
    EXPECT_GT(text.size(), file("missing/SampleCache-1.tmp").size() + 22) << "the reason is missing";
    EXPECT_FALSE(cache.inFile());
}

TEST_F(SampleCacheTest, AFileThatCannotTakeItsLengthStaysAttached)
{
    SampleCache<FlaggedSample> cache(455);
    // Lets the request through the space check, so that the failure comes from setting the length.
    // 9 * 2^60 fits an unsigned 64-bit count but exceeds the largest signed offset, 2^63 - 1.
    freeSpace = ~uint64_t(0);
    // 9 * 2^60 bytes: more than a file offset can say.
    EXPECT_EQ(zarn::test::thrownText([&] { cache.openFile(uint64_t(1) << 60); }),
              "Failed to create temporary cache file of 10376293541461622784 bytes, '" +
                  file("SampleCache-1.tmp") + "'.");
    // By now the file exists, so the cache stays tied to it; otherwise no one would remove it.
    // Clearing does so.
    EXPECT_TRUE(cache.inFile());
    EXPECT_EQ(cache.filePath(), at("SampleCache-1.tmp"));
    EXPECT_EQ(filesInFolder(), 1u);
    cache.clear();
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(SampleCacheTest, TheNameServicesFailureReachesTheOwner)
{
    zarn::setTempFileNameService(
        [](const zarn::String&) -> zarn::String { throw zarn::Exception(zarn::String(u"no temporary folder")); });
    SampleCache<double> cache(512);
    // The exception passes through with its own text, with no words of the cache put around it.
    EXPECT_EQ(zarn::test::thrownText([&] { cache.openFile(200000); }), "no temporary folder");
}

TEST_F(SampleCacheTest, ClearOnAFileCacheRemovesTheFileAndGoesOnInMemory)
{
    SampleCache<FlaggedSample> cache(455);
    cache.openFile(200000);
    cache.put(10, cacheSample(1));
    // Taken before clearing, because afterwards the cache no longer has the file whose absence is
    // to be checked.
    const std::string path = zarn::toUtf8(cache.filePath());
    ASSERT_TRUE(fs::exists(path));
    cache.clear();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(cache.inFile());
    EXPECT_TRUE(cache.ranges().empty());
    FlaggedSample out;
    // The range list is emptied with the file, so an element stored before is reported as missing.
    EXPECT_EQ(cache.get(10, out), nullptr);
    const FlaggedSample value = cacheSample(7);
    cache.put(4, &value, 1);
    ASSERT_NE(cache.get(4, out), nullptr);
    EXPECT_EQ(out.payload(), 7u);
    EXPECT_EQ(cache.blocks().blockCount(), 1u);
    // The cache goes on with the large blocks and not with the 455 it was built with.
    EXPECT_EQ(cache.blocks().perBlock(), 116508u);
    EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(SampleCacheTest, TheFileGoesWithTheCacheAndWithAMemoryAnnouncement)
{
    {
        SampleCache<double> cache(512);
        cache.openFile(200000);
        EXPECT_EQ(filesInFolder(), 1u);
    }
    EXPECT_EQ(filesInFolder(), 0u);
    SampleCache<double> cache(512);
    cache.openFile(200000);
    // A small announcement on a file cache drops the file and returns to memory. A single large
    // block covers the 1000 elements, hence the capacity of 131072.
    cache.openFile(1000);
    EXPECT_FALSE(cache.inFile());
    EXPECT_EQ(filesInFolder(), 0u);
    EXPECT_EQ(cache.blocks().capacity(), 131072u);
}

// --- ranges, in memory and in a file alike ---

class SampleCacheRangeTest : public SampleCacheTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The base must run first: it installs the name and free-space hooks that opening the file
        // calls.
        SampleCacheTest::SetUp();
        if (GetParam())
            cache.openFile(200000);
        ASSERT_EQ(cache.inFile(), GetParam());
    }

    // Goes through the run form of put with a length of one. It returns the whole merged range the
    // element ended up in, not just the element.
    SampleRange put(uint64_t index, uint64_t payload)
    {
        const FlaggedSample value = cacheSample(payload);
        return cache.put(index, &value, 1);
    }
    // The payload at index, or -1 when not cached.
    int64_t payloadAt(uint64_t index) const
    {
        FlaggedSample out;
        // The result is null for a gap, so callers must look at the pointer before using the
        // output.
        const FlaggedSample* got = cache.get(index, out);
        return got ? int64_t(got->payload()) : -1;
    }

    // Destroyed before the base fixture, so in the file case its file is removed while the fixture
    // still exists.
    SampleCache<FlaggedSample> cache{455};
};

TEST_P(SampleCacheRangeTest, SinglePutsMergeIntoOneRange)
{
    put(5, 50);
    put(6, 60);
    EXPECT_EQ(put(7, 70), (SampleRange{5, 3}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{5, 3}}));
    EXPECT_EQ(put(9, 90), (SampleRange{9, 1}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{5, 3}, {9, 1}}));
    // Index 8 touches the range 5 to 7 on its left and 9 on its right, so the three become one
    // range of 5.
    EXPECT_EQ(put(8, 80), (SampleRange{5, 5}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{5, 5}}));
    for (uint64_t i = 5; i < 10; ++i)
        EXPECT_EQ(payloadAt(i), int64_t(i * 10));
    EXPECT_EQ(payloadAt(4), -1);
    EXPECT_EQ(payloadAt(10), -1);
}

TEST_P(SampleCacheRangeTest, ARunPutReachingARangeTakesItIn)
{
    put(5, 1);
    put(6, 1);
    put(7, 1);
    const FlaggedSample run[4] = {cacheSample(30), cacheSample(40), cacheSample(50), cacheSample(60)};
    // The run covers 3 to 6 and touches 7, so the result is 3 to 7. Overlapped elements take the
    // new payloads, as index 6 does with 60, while 7 lies outside the run and keeps its 1.
    EXPECT_EQ(cache.put(3, run, 4), (SampleRange{3, 5}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{3, 5}}));
    EXPECT_EQ(payloadAt(3), 30);
    EXPECT_EQ(payloadAt(6), 60);
    EXPECT_EQ(payloadAt(7), 1);
}

TEST_P(SampleCacheRangeTest, APutAtZeroOnAnEmptyCache)
{
    // Zero has no left neighbour; a search for index - 1 would wrap round to the largest index.
    EXPECT_EQ(put(0, 9), (SampleRange{0, 1}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{0, 1}}));
    EXPECT_EQ(payloadAt(0), 9);
}

TEST_P(SampleCacheRangeTest, ARunOverSeveralRangesMergesThemAll)
{
    // Put out of order on purpose, as the list has to be kept sorted by first index whatever the
    // order of the puts.
    put(30, 1);
    put(10, 1);
    put(20, 1);
    put(40, 1);
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{10, 1}, {20, 1}, {30, 1}, {40, 1}}));
    std::vector<FlaggedSample> run(20, cacheSample(2));
    // 12 to 31: over 20 and into 30, touching nothing beyond.
    EXPECT_EQ(cache.put(12, run.data(), 20), (SampleRange{12, 20}));
    // The run swallows 20 and 30. The range at 10 ends before 11, which is still missing, so it
    // stays apart.
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{10, 1}, {12, 20}, {40, 1}}));
    // 11 closes the gap to the left.
    EXPECT_EQ(put(11, 3), (SampleRange{10, 22}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{10, 22}, {40, 1}}));
    // A run inside a range changes no range.
    EXPECT_EQ(cache.put(15, run.data(), 3), (SampleRange{10, 22}));
    EXPECT_EQ(cache.ranges().size(), 2u);
}

TEST_P(SampleCacheRangeTest, RunLengthsAndRunReads)
{
    for (uint64_t i = 5; i < 8; ++i)
        put(i, i);
    // Counts from the index itself to the end of its range: 6 and 7 make 2. An index outside a
    // range gives 0, even if a range starts right after it, as for 4.
    EXPECT_EQ(cache.runLength(6), 2u);
    EXPECT_EQ(cache.runLength(8), 0u);
    EXPECT_EQ(cache.runLength(4), 0u);
    FlaggedSample out[10];
    // Stops at the end of the range although ten were asked for, so the caller has to use the
    // count returned.
    EXPECT_EQ(cache.readRun(6, out, 10), 2u);
    EXPECT_EQ(out[0].payload(), 6u);
    EXPECT_EQ(out[1].payload(), 7u);
    EXPECT_EQ(cache.readRun(8, out, 10), 0u);
    EXPECT_EQ(cache.readRun(5, out, 1), 1u);
    EXPECT_EQ(out[0].payload(), 5u);
}

TEST_P(SampleCacheRangeTest, LastIndexBefore)
{
    for (uint64_t i = 5; i < 8; ++i)
        put(i, i);
    // The index itself does not count: 5 is cached, but nothing lies before it.
    EXPECT_EQ(cache.lastIndexBefore(5), kNoSampleIndex);
    EXPECT_EQ(cache.lastIndexBefore(6), 5u);
    EXPECT_EQ(cache.lastIndexBefore(20), 7u);
    put(0, 0);
    put(1, 1);
    // Falls in the gap between the two ranges, so the answer is the last index of the earlier one.
    EXPECT_EQ(cache.lastIndexBefore(4), 1u);
    EXPECT_EQ(cache.lastIndexBefore(0), kNoSampleIndex);
}

TEST_P(SampleCacheRangeTest, RunsAcrossBlocksComeBackIntact)
{
    std::vector<FlaggedSample> run;
    for (uint64_t i = 0; i < 1000; ++i)
        run.push_back(cacheSample(i * 3 + 1));
    // From 400: over the block ends at 455, 910 and 1365.
    EXPECT_EQ(cache.put(400, run.data(), 1000), (SampleRange{400, 1000}));
    std::vector<FlaggedSample> back(1000);
    ASSERT_EQ(cache.readRun(400, back.data(), 1000), 1000u);
    for (uint64_t i = 0; i < 1000; ++i)
        ASSERT_EQ(back[i].payload(), i * 3 + 1) << i;
    EXPECT_EQ(payloadAt(455), int64_t(55 * 3 + 1));
    if (!cache.inFile()) {
        // The run ends at index 1399. Three blocks of 455 reach only to 1364, so a fourth is
        // needed, and with no announcement made the owner's block size stays.
        EXPECT_EQ(cache.blocks().blockCount(), 4u);
        EXPECT_EQ(cache.blocks().perBlock(), 455u);
    }
}

// False keeps the cache in memory and true opens its file, so each range test runs once on either
// storage.
std::vector<bool> sampleCacheRangeTestMemoryAndFileCases()
{
    return {
        false,
        true};
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, SampleCacheRangeTest,
                         ::testing::ValuesIn(sampleCacheRangeTestMemoryAndFileCases()),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "File" : "Memory"; });

TEST_F(SampleCacheTest, IndicesAbove32BitsAreTheirOwn)
{
    // Cut to 32 bits this index would be 5. The test then asks for 5 to show that the two are not
    // mixed up.
    const uint64_t high = (uint64_t(1) << 32) + 5;
    SampleCache<FlaggedSample> cache(455);
    cache.openFile(high + 16);
    ASSERT_TRUE(cache.inFile());
    const FlaggedSample far = cacheSample(99);
    EXPECT_EQ(cache.put(high, &far, 1), (SampleRange{high, 1}));
    FlaggedSample out;
    EXPECT_EQ(cache.get(5, out), nullptr);
    EXPECT_EQ(cache.runLength(5), 0u);
    EXPECT_EQ(cache.lastIndexBefore(6), kNoSampleIndex);
    const FlaggedSample near = cacheSample(11);
    EXPECT_EQ(cache.put(5, &near, 1), (SampleRange{5, 1}));
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{5, 1}, {high, 1}}));
    ASSERT_NE(cache.get(high, out), nullptr);
    EXPECT_EQ(out.payload(), 99u);
    ASSERT_NE(cache.get(5, out), nullptr);
    EXPECT_EQ(out.payload(), 11u);
    EXPECT_EQ(cache.runLength(high), 1u);
    EXPECT_EQ(cache.lastIndexBefore(high + 10), high);
    // The cached index itself is passed over, and the search goes back across the whole gap to 5.
    EXPECT_EQ(cache.lastIndexBefore(high), 5u);
}

TEST_F(SampleCacheTest, AFileSeekThatCannotBeMadeFailsThePut)
{
    SampleCache<double> cache(512);
    cache.openFile(200000);
    cache.put(1, 1.0);
    // Eight bytes a sample put 2^62 past what a file offset can say.
    EXPECT_EQ(zarn::test::thrownText([&] { cache.put(uint64_t(1) << 62, 2.0); }), "Failed to seek sample cache file");
    // 2^62 * 8 is 2^65, far beyond the largest offset, so nothing was written. The range list must
    // not name the index either, or a later read would take it for cached.
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{1, 1}}));
}

// A cache in memory holds what a memory announcement may ask for (1 MiB);
// a put past that moves it to its file first, with the file's checks, and
// keeps every element it held.
TEST_F(SampleCacheTest, APutPastWhatMemoryHoldsMovesTheCacheToItsFileKeepingItsElements)
{
    SampleCache<double> cache(512);
    // A small announcement settles the cache in memory, so that it is the later put which causes
    // the move.
    cache.openFile(1000);
    ASSERT_FALSE(cache.inFile());
    for (uint64_t i = 0; i < 10; ++i)
        cache.put(i, double(i) + 0.5);
    cache.put(600, 6.25);
    // The last element memory may hold still goes to memory.
    const uint64_t last = kSampleCacheMemoryElements<double> - 1;
    cache.put(last, 7.75);
    EXPECT_FALSE(cache.inFile());

    const uint64_t far = uint64_t(1) << 20;
    cache.put(far, 9.0);
    ASSERT_TRUE(cache.inFile());
    // The file is made just long enough for the element that caused the move: 2^20 + 1 doubles, or
    // 8 MiB and 8 bytes.
    EXPECT_EQ(fs::file_size(zarn::toUtf8(cache.filePath())), (far + 1) * sizeof(double));
    EXPECT_EQ(cache.blocks().capacity(), 0u);
    // The ranges come through the move as they were, with the gaps still gaps, and the new element
    // is added behind them.
    EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{0, 10}, {600, 1}, {last, 1}, {far, 1}}));
    double out = 0;
    for (uint64_t i = 0; i < 10; ++i) {
        ASSERT_NE(cache.get(i, out), nullptr) << i;
        EXPECT_EQ(out, double(i) + 0.5);
    }
    ASSERT_NE(cache.get(600, out), nullptr);
    EXPECT_EQ(out, 6.25);
    ASSERT_NE(cache.get(last, out), nullptr);
    EXPECT_EQ(out, 7.75);
    ASSERT_NE(cache.get(far, out), nullptr);
    EXPECT_EQ(out, 9.0);
    // The file has room for this index, but no element was put there. The ranges decide, not the
    // length of the file.
    EXPECT_EQ(cache.get(far - 1, out), nullptr);
}

// A put that needs the file and cannot have it: the index asked for, the free space reported at
// that time and the figures the message must show.
struct RefusedPutCase {
    const char* what;
    uint64_t index;
    uint64_t freeBytes;
    std::string message;  // after the folder
};

// Without room for the file the put is refused with the file's message and
// the cache stays in memory with all it held; nothing is allocated for the index.
TEST_F(SampleCacheTest, APutPastMemoryWithoutRoomForItsFileIsRefusedAndLosesNothing)
{
    // An index needs index + 1 elements of 8 bytes, so 2^20 asks for 8 MiB and 8 bytes. The last
    // index is one below the largest, so that index + 1 does not wrap; its size still does not fit
    // 64 bits and must be reported as 2^47 MB.
    const RefusedPutCase cases[] = {
        {"8 MiB asked, 5 MiB free", uint64_t(1) << 20, 5 * kCacheMiB, ", Requested: 8.00001MB, Free: (5MB)"},
        {"2^32 asked", uint64_t(1) << 32, 5 * kCacheMiB, ", Requested: 32768MB, Free: (5MB)"},
        {"an index at the end of the range", ~uint64_t(0) - 1, ~uint64_t(0),
         ", Requested: 1.40737e+14MB, Free: (1.75922e+13MB)"},
    };
    for (const RefusedPutCase& c : cases) {
        SCOPED_TRACE(c.what);
        SampleCache<double> cache(512);
        cache.put(3, 1.5);
        cache.put(4, 2.5);
        // Compared after the failed put, to show that no memory block was added for the far index
        // before the check.
        const uint64_t capacity = cache.blocks().capacity();
        freeSpace = c.freeBytes;
        EXPECT_EQ(zarn::test::thrownText([&] { cache.put(c.index, 3.5); }),
                  "Insufficient space in temp folder: " + dir().native() + c.message);
        EXPECT_FALSE(cache.inFile());
        EXPECT_EQ(filesInFolder(), 0u);
        EXPECT_EQ(cache.blocks().capacity(), capacity);
        EXPECT_EQ(cacheRanges(cache.ranges()), (std::vector<SampleRange>{{3, 2}}));
        double out = 0;
        ASSERT_NE(cache.get(3, out), nullptr);
        EXPECT_EQ(out, 1.5);
        ASSERT_NE(cache.get(4, out), nullptr);
        EXPECT_EQ(out, 2.5);
        EXPECT_EQ(cache.get(c.index, out), nullptr);
    }
}

TEST_F(SampleCacheTest, ReadersOfAFileTakeTurns)
{
    SampleCache<double> cache(512);
    cache.openFile(200000);
    constexpr uint64_t kCount = 5000;
    std::vector<double> values(kCount);
    // Halves are exact in a double, so the readers can compare for equality.
    for (uint64_t i = 0; i < kCount; ++i)
        values[i] = double(i) * 0.5;
    cache.put(0, values[0]);
    for (uint64_t i = 1; i < kCount; ++i)
        cache.put(i, values[i]);
    // One unbroken range, or the readers would get short runs and skip elements without counting
    // them as wrong.
    ASSERT_EQ(cache.ranges().size(), 1u);

    // Each reads the whole cache in its own stride; a seek of one between the
    // other's seek and read would misplace what it reads.
    std::barrier start(2);
    auto reader = [&](uint64_t stride, int& wrong) {
        start.arrive_and_wait();
        std::vector<double> chunk(stride);
        for (int pass = 0; pass < 4; ++pass) {
            for (uint64_t i = 0; i < kCount; i += stride) {
                // The last chunk is shorter, as 5000 is no multiple of either stride: 7 leaves 2
                // and 13 leaves 8. Only the n elements returned are compared.
                const uint64_t n = cache.readRun(i, chunk.data(), stride);
                for (uint64_t k = 0; k < n; ++k)
                    wrong += chunk[k] != values[i + k];
                double one = -1;
                // Single reads are mixed in because they move the file position as well and need
                // the same turn-taking.
                wrong += cache.get(i, one) == nullptr || one != values[i];
            }
        }
    };
    // Each thread counts in its own variable, which is read after the join, so the counters need
    // no lock.
    int wrongA = 0;
    int wrongB = 0;
    std::thread a(reader, 7, std::ref(wrongA));
    std::thread b(reader, 13, std::ref(wrongB));
    a.join();
    b.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

// --- the view on a grid ---

TEST_F(SampleCacheTest, ViewKeepsEvery128thSample)
{
    // The 7 is a power of two: the view keeps indices that are multiples of 2^7 = 128.
    SampleCacheView<double> view(7, 512);
    EXPECT_EQ(view.step(), 128u);
    // 130 is off the grid, so the put is dropped without an error and the cache below stays empty.
    view.put(130, 1.0);
    EXPECT_TRUE(view.cache().ranges().empty());
    view.put(128, 2.5);
    double out = 0;
    ASSERT_NE(view.get(128, out), nullptr);
    EXPECT_EQ(out, 2.5);
    EXPECT_EQ(view.get(129, out), nullptr);
    EXPECT_EQ(view.get(0, out), nullptr);
    EXPECT_EQ(view.lastIndexBefore(128), kNoSampleIndex);
    view.put(0, 1.0);
    EXPECT_EQ(view.lastIndexBefore(0), kNoSampleIndex);
    EXPECT_EQ(view.lastIndexBefore(128), 0u);
    // One past a grid index already finds it, while asking at 128 itself gives the grid step
    // before, 0.
    EXPECT_EQ(view.lastIndexBefore(129), 128u);
    EXPECT_EQ(view.lastIndexBefore(300), 128u);
    view.put(256, 3.0);
    EXPECT_EQ(view.lastIndexBefore(300), 256u);
    EXPECT_EQ(view.lastIndexBefore(256), 128u);
    // There is no need for the neighbouring grid indices to be filled; the search goes back to the
    // last one stored.
    EXPECT_EQ(view.lastIndexBefore(100000), 256u);
}

TEST_F(SampleCacheTest, ViewReadsItsFileToo)
{
    SampleCacheView<double> view(7, 512);
    view.cache().openFile(200000);
    view.put(384, 4.0);
    double out = 0;
    ASSERT_NE(view.get(384, out), nullptr);
    EXPECT_EQ(out, 4.0);
    // 384 is 3 * 128 and the last grid index below 500, the next being 512.
    EXPECT_EQ(view.lastIndexBefore(500), 384u);
}

// --- storage pieces ---

TEST(SampleBlockTableTest, ReserveAddsWholeBlocksOnlyWhenShort)
{
    SampleBlockTable<double> table(131072);
    table.reserve(0);
    EXPECT_EQ(table.blockCount(), 0u);
    EXPECT_EQ(table.capacity(), 0u);
    table.reserve(1);
    EXPECT_EQ(table.blockCount(), 1u);
    EXPECT_EQ(table.capacity(), 131072u);
    const double* first = &table.at(0);
    table.reserve(131072);
    EXPECT_EQ(table.blockCount(), 1u);
    // One element more than a block holds adds a second whole block, so the capacity is twice
    // 131072.
    table.reserve(131073);
    EXPECT_EQ(table.blockCount(), 2u);
    EXPECT_EQ(table.capacity(), 2 * 131072u);
    // Blocks stay where they are; the pointer table at least doubles.
    table.reserve(5 * 131072);
    EXPECT_EQ(&table.at(0), first);
    EXPECT_GE(table.pointerCapacity(), 5u);
    const uint64_t pointers = table.pointerCapacity();
    // Needs one pointer more than the table holds, which forces it to grow; the growth has to be
    // at least twofold.
    table.reserve((pointers + 1) * 131072);
    EXPECT_GE(table.pointerCapacity(), 2 * pointers);
}

TEST(SampleBlockTableTest, NewBlocksReadAsEmptyEntries)
{
    SampleBlockTable<EnvelopeEntry> envelope(512);
    envelope.reserve(1000);
    // Runs over the whole capacity, 1024 entries in two blocks, and not just the 1000 reserved.
    // The unused rest must read as empty, too. For envelopes that is a NaN centre, since 0 could
    // be a real one.
    for (uint64_t i = 0; i < envelope.capacity(); ++i) {
        ASSERT_TRUE(std::isnan(envelope.at(i).centre)) << i;
        ASSERT_EQ(envelope.at(i).halfWidth, 0.0f) << i;
    }
    SampleBlockTable<TimedFlaggedSample> timed(170);
    timed.reserve(171);
    for (uint64_t i = 0; i < timed.capacity(); ++i) {
        ASSERT_EQ(timed.at(i).time, 0) << i;
        ASSERT_EQ(timed.at(i).sample.payload(), 0u) << i;
        ASSERT_EQ(timed.at(i).sample.typeCode(), 0u) << i;
    }
}

TEST(SampleBlockTableTest, CopyInFromTheLastElementOfABlockGoesOnInTheNext)
{
    SampleBlockTable<TimedFlaggedSample> table(4);
    table.reserve(12);
    std::vector<TimedFlaggedSample> run(6);
    for (size_t i = 0; i < run.size(); ++i)
        run[i].time = int64_t(i) + 100;
    // Six elements from index 3 with four to a block: one goes into the first block, four fill the
    // second and one starts the third. Index i then holds i - 3 + 100 = i + 97, and the others
    // stay 0.
    table.copyIn(3, run.data(), run.data() + run.size());
    for (uint64_t i = 0; i < 12; ++i)
        EXPECT_EQ(table.at(i).time, i >= 3 && i < 9 ? int64_t(i) + 97 : 0) << i;
    std::vector<TimedFlaggedSample> back(6);
    table.copyOut(3, back.data(), 6);
    for (size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(back[i].time, int64_t(i) + 100);
}

TEST(SampleBlockTableTest, SwapExchangesTablesWhole)
{
    SampleBlockTable<double> a(4);
    SampleBlockTable<double> b(16);
    a.reserve(9);
    const double value = 8.5;
    a.copyIn(8, &value, &value + 1);
    a.swap(b);
    EXPECT_EQ(a.perBlock(), 16u);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(b.perBlock(), 4u);
    // Nine elements in blocks of 4 take three blocks, so 12 places. The block size moves with the
    // blocks, as an index could not be split correctly without it.
    EXPECT_EQ(b.capacity(), 12u);
    EXPECT_EQ(b.blockCount(), 3u);
    EXPECT_EQ(b.at(8), 8.5);
}

TEST(SampleBlockTableTest, ASizeThatCannotExistFailsAsAnAllocation)
{
    SampleBlockTable<double> table(512);
    // Rounding this count up to whole blocks must not wrap to a small number. It has to fail like
    // any allocation and leave the table empty.
    EXPECT_THROW(table.reserve(~uint64_t(0)), std::bad_alloc);
    EXPECT_EQ(table.capacity(), 0u);
}

TEST(SampleRangeListTest, ReserveKeepsTheRangesAndInsertDoubles)
{
    SampleRangeList list;
    // The caller names the position and has to keep the list sorted; the second insert at 0
    // therefore moves the first range back.
    list.insert(0, {10, 2});
    list.insert(0, {1, 3});
    list.reserve(8);
    EXPECT_EQ(list.capacity(), 8u);
    EXPECT_EQ(cacheRanges(list), (std::vector<SampleRange>{{1, 3}, {10, 2}}));
    while (list.size() < 8)
        list.insert(list.size(), {100 + list.size() * 10, 1});
    list.insert(list.size(), {1000, 1});
    // The ninth range does not fit the capacity of 8, which doubles to 16.
    EXPECT_EQ(list.capacity(), 16u);
    EXPECT_EQ(list.find(2), 0u);
    // Range {1, 3} covers 1 to 3, so 4 is in no range. The list's size is the answer for not
    // found, since 0 is a valid position.
    EXPECT_EQ(list.find(4), list.size());
    EXPECT_EQ(list.find(11), 1u);
    EXPECT_EQ(list.firstAfter(5), 1u);
}

TEST_F(SampleCacheTest, TempFileStreamsGoWithTheirOwner)
{
    const zarn::String path = at("own.tmp");
    {
        // The stream owns its file: the file exists as soon as the stream is made and is removed
        // when the stream is destroyed at the end of this block.
        std::unique_ptr<zarn::TempFileStream> stream = makeTempFileStream(path);
        EXPECT_TRUE(stream->isOpen());
        EXPECT_EQ(stream->path(), path);
        EXPECT_TRUE(fs::exists(zarn::toUtf8(path)));
    }
    EXPECT_FALSE(fs::exists(zarn::toUtf8(path)));
}

} // namespace
} // namespace qmr
