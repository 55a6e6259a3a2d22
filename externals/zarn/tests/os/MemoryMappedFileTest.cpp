/*
 * Checks MemoryMappedFile on small files written to a temporary folder: mapping and releasing
 * views, private changes, refused requests and the rounding of offsets. A file is opened by the
 * constructor, views come from map and go back through unmap or close, and viewCount tells how
 * many are left. Misuse by the caller throws an exception, while a view that does not fit the file
 * gives a null pointer and sets errno. Sizes are built from allocationGranularity, so the tests do
 * not depend on one fixed value.
 */
#include "zarn/os/MemoryMappedFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "zarn/base/Exception.h"

#include "zarn/testing/TestSupport.h"

namespace {

using zarn::test::thrownText;

class MemoryMappedFileTest : public zarn::test::TempDirTest {
protected:
    MemoryMappedFileTest() : TempDirTest("zarn-mmf") {}
};

TEST_F(MemoryMappedFileTest, MapsViewsOfTheFile)
{
    const uint32_t g = zarn::MemoryMappedFile::allocationGranularity();
    // The extra 100 bytes make the file end inside a granule, so views of the tail also cover a
    // last piece that is not full.
    std::string content(3 * g + 100, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 31);
    zarn::MemoryMappedFile file(put("data.bin", content));
    EXPECT_TRUE(file.isOpen());
    EXPECT_FALSE(file.writable());
    EXPECT_EQ(file.size(), content.size());

    const void* whole = file.map(0, content.size());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::memcmp(whole, content.data(), content.size()), 0);

    // This view overlaps the first one. Views are independent, so both count and each is released
    // by itself.
    const void* tail = file.map(2 * g, g + 100);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(std::memcmp(tail, content.data() + 2 * g, g + 100), 0);

    const void* rest = file.map(3 * g, 0); // length 0: to the end
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(std::memcmp(rest, content.data() + 3 * g, 100), 0);
    EXPECT_EQ(file.viewCount(), 3u);

    // map's result was kept as a pointer to const, while unmap takes a plain void pointer, hence
    // the cast.
    file.unmap(const_cast<void*>(tail));
    EXPECT_EQ(file.viewCount(), 2u);
    file.close(); // releases the remaining views
    EXPECT_EQ(file.viewCount(), 0u);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.size(), 0u);
}

TEST_F(MemoryMappedFileTest, CopyOnWriteLeavesTheFileAlone)
{
    const zarn::String path = put("cow.bin", "original");
    zarn::MemoryMappedFile file(path);
    // The third argument asks for a view that may be written to but keeps its changes private. The
    // length of 8 is the whole file, and the text copied in is just as long.
    auto* view = static_cast<char*>(file.map(0, 8, 1));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, "CHANGED!", 8);
    file.unmap(view);
    file.close();
    // The file is read through an ordinary stream after the view and the mapping are gone, so this
    // shows what is really on disk.
    std::ifstream in(zarn::toUtf8(path), std::ios::binary);
    std::string back(8, '\0');
    in.read(back.data(), 8);
    EXPECT_EQ(back, "original");
}

TEST_F(MemoryMappedFileTest, ProgrammingErrors)
{
    const uint32_t g = zarn::MemoryMappedFile::allocationGranularity();
    zarn::MemoryMappedFile file(put("data.bin", std::string(2 * g, 'x')));

    // Half a granule is not a multiple of the granularity. The length would fit the file, so the
    // alignment alone is at fault.
    EXPECT_EQ(thrownText([&] { file.map(g / 2, 10); }), "MemoryMappedFile::map: Invalid offset alignment");
    // The constructor has already made the mapping, so a second init is an error.
    EXPECT_EQ(thrownText([&] { file.init(); }), "MemoryMappedFile::init: Mapping already open");

    void* view = file.map(0, 10);
    ASSERT_NE(view, nullptr);
    file.unmap(view);
    // Releasing a view removes its address from the known ones, so doing it twice fails like an
    // address that never came from map.
    EXPECT_EQ(thrownText([&] { file.unmap(view); }), "Address is not mapped");
    int local = 0;
    EXPECT_EQ(thrownText([&] { file.unmap(&local); }), "Address is not mapped");

    file.close();
    EXPECT_EQ(thrownText([&] { file.map(0, 10); }), "MemoryMappedFile::map: File is not open");
    EXPECT_EQ(thrownText([&] { file.init(); }), "MemoryMappedFile::init: File is not open");
}

TEST_F(MemoryMappedFileTest, ViewsOutsideTheFileAreRefused)
{
    const uint32_t g = zarn::MemoryMappedFile::allocationGranularity();
    zarn::MemoryMappedFile file(put("data.bin", std::string(g + 10, 'x')));
    // Touching pages past the end would fault; such views are not made.
    errno = 0;
    // The file has g + 10 bytes, so this asks for just one byte too many. The next offset, 2 * g,
    // is aligned but lies wholly past the end.
    EXPECT_EQ(file.map(0, g + 11), nullptr);
    // errno was set to 0 beforehand, so an old value cannot make this check pass.
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(file.map(2 * g, 1), nullptr);
    EXPECT_EQ(file.viewCount(), 0u);
}

TEST_F(MemoryMappedFileTest, EmptyFileHasNoMapping)
{
    zarn::MemoryMappedFile file(put("empty.bin", ""));
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.size(), 0u);
    // An empty file opens normally, but there is nothing to map, and asking for a view throws
    // instead of returning null.
    EXPECT_EQ(thrownText([&] { file.map(0, 1); }), "MemoryMappedFile::map: File is zero size");
    EXPECT_NO_THROW(file.init()); // still no mapping to be "already open"
}

TEST_F(MemoryMappedFileTest, MissingFileFailsToOpen)
{
    try {
        zarn::MemoryMappedFile file(at("missing.bin"));
        FAIL() << "opened a missing file";
    } catch (const zarn::WinApiException& e) {
        // The error is compared as a zarn::winerror code, not as an errno value.
        EXPECT_EQ(e.errorCode(), zarn::winerror::kFileNotFound);
    }
}

} // namespace

namespace {

TEST(MemoryMappedFileAlignTest, OffsetsRoundDownToTheGranularity)
{
    struct Case {
        uint64_t offset;
        uint32_t granularity;
        uint64_t expected;
    };
    // 70000 is 4464 past 65536 and goes back to it, while 131072 is already a multiple and stays.
    // The largest 64-bit offset shows that the upper half survives rounding by a 32-bit
    // granularity, and a granularity of 1 changes nothing.
    const Case cases[] = {
        {70000, 65536, 65536},
        {131072, 65536, 131072},
        {0, 65536, 0},
        {65535, 65536, 0},
        {131071, 65536, 65536},
        {0xFFFFFFFFFFFFFFFFull, 65536, 0xFFFFFFFFFFFF0000ull},
        {8191, 4096, 4096},
        {5, 1, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zarn::MemoryMappedFile::alignOffset(c.offset, c.granularity), c.expected)
            << c.offset << " by " << c.granularity;
}

TEST_F(MemoryMappedFileTest, AnAlignedOffsetIsOneMapAccepts)
{
    const uint32_t g = zarn::MemoryMappedFile::allocationGranularity();
    std::string content(2 * g + 50, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    zarn::MemoryMappedFile file(put("align.bin", content));
    // Without a second argument the results follow the system's own granularity: g - 1 goes down
    // to 0, and g stays g.
    EXPECT_EQ(file.alignOffset(0), 0u);
    EXPECT_EQ(file.alignOffset(g - 1), 0u);
    EXPECT_EQ(file.alignOffset(g), g);
    EXPECT_EQ(file.alignOffset(2 * g + 10), 2u * g);
    // A view at the aligned offset covers the byte that was asked for.
    const uint64_t wanted = g + 123;
    const uint64_t start = file.alignOffset(wanted);
    const auto* view = static_cast<const char*>(file.map(start, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view[wanted - start], content[wanted]);
    // map does not round by itself: the same offset, passed unaligned, throws. Callers have to
    // align first and add the difference to the pointer.
    EXPECT_THROW(file.map(wanted, 0), zarn::InternalException);
}

} // namespace
