#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/devicewatch/MountTable.h"

using zarn::MountChange;
using zarn::MountEntry;

namespace {

std::string mountTableFixture()
{
    std::ifstream in(std::string(DEVICEWATCH_TEST_DATA) + "/mountinfo-media.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> mountChangeLines(const std::vector<MountChange>& changes)
{
    std::vector<std::string> lines;
    for (const MountChange& change : changes)
        lines.push_back((change.mounted ? "+" : "-") + change.mountPoint);
    return lines;
}

MountEntry mountEntry(long id, std::string point, std::string root = "/", std::string type = "vfat")
{
    MountEntry entry;
    entry.mountId = id;
    entry.parentId = 1;
    entry.root = std::move(root);
    entry.mountPoint = std::move(point);
    entry.fsType = std::move(type);
    return entry;
}

} // namespace

TEST(MountTableTest, ReadsTheKernelsTable)
{
    const std::string text = mountTableFixture();
    ASSERT_FALSE(text.empty()) << "fixture missing";
    const std::vector<MountEntry> entries = zarn::parseMountInfo(text);
    ASSERT_EQ(entries.size(), 6u) << "the line that is not an entry is skipped";
    EXPECT_EQ(entries[2].mountPoint, "/media/anna/RACE DAY");
    EXPECT_EQ(entries[2].fsType, "vfat");
    EXPECT_EQ(entries[2].source, "/dev/sdb1");
    EXPECT_EQ(entries[2].mountId, 40);
    EXPECT_EQ(entries[2].parentId, 25);
    EXPECT_FALSE(entries[2].isPartialBind());
    EXPECT_EQ(entries[3].root, "/srv/share");
    EXPECT_TRUE(entries[3].isPartialBind());
    EXPECT_EQ(entries[4].mountPoint, "/run/media/anna/back\\slash\ttab");
    EXPECT_EQ(entries[5].mountPoint, "/mnt/nofields") << "an entry without optional fields";
}

TEST(MountTableTest, FieldEscapes)
{
    const struct {
        const char* field;
        const char* expected;
    } cases[] = {
        {"/media/a\\040b", "/media/a b"},  {"\\011\\012\\134", "\t\n\\"}, {"trail\\04", "trail\\04"},
        {"\\08x", "\\08x"},                {"\\", "\\"},                  {"\\777", "\\777"},
        {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::unescapeMountField(c.field), c.expected) << c.field;
}

TEST(MountTableTest, MalformedLinesAreSkipped)
{
    const char* lines[] = {
        "",
        "x 1 0:1 / /a rw - t s rw",
        "1 1 0:1 / /a rw t s rw",              // no separator
        "1 1 0:1 / /a rw - t",                  // nothing after the type
        "1 1 0:1 /a - t s rw x y z",            // separator too early
        "99999999999999999999 1 0:1 / /a rw - t s rw",
    };
    for (const char* line : lines)
        EXPECT_TRUE(zarn::parseMountInfo(line).empty()) << line;
    EXPECT_EQ(zarn::parseMountInfo("7 1 0:1 / /a rw - t s rw").size(), 1u);
}

TEST(MountTableTest, ChangesBetweenReadings)
{
    const std::vector<MountEntry> before = {mountEntry(1, "/"), mountEntry(40, "/media/a"), mountEntry(41, "/media/b")};
    struct Case {
        const char* name;
        std::vector<MountEntry> after;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"nothing", before, {}},
        {"medium added", {mountEntry(1, "/"), mountEntry(40, "/media/a"), mountEntry(41, "/media/b"), mountEntry(44, "/media/c d")},
         {"+/media/c d"}},
        {"medium removed", {mountEntry(1, "/"), mountEntry(41, "/media/b")}, {"-/media/a"}},
        {"remounted at the same place", {mountEntry(1, "/"), mountEntry(45, "/media/a"), mountEntry(41, "/media/b")},
         {"-/media/a", "+/media/a"}},
        {"bind mount of a folder", {mountEntry(1, "/"), mountEntry(40, "/media/a"), mountEntry(41, "/media/b"),
                                    mountEntry(46, "/mnt/x", "/media/a/sub")},
         {}},
        {"network shares come and go", {mountEntry(1, "/"), mountEntry(40, "/media/a"), mountEntry(47, "/mnt/nfs", "/", "nfs4"),
                                        mountEntry(48, "/mnt/smb", "/", "cifs"), mountEntry(49, "/home/a/far", "/", "fuse.sshfs")},
         {"-/media/b"}},
        {"a file system in memory counts", {mountEntry(1, "/"), mountEntry(40, "/media/a"), mountEntry(41, "/media/b"),
                                            mountEntry(50, "/mnt/t", "/", "tmpfs")},
         {"+/mnt/t"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mountChangeLines(zarn::diffMountTables(before, c.after)), c.expected) << c.name;
    EXPECT_TRUE(zarn::diffMountTables({mountEntry(47, "/mnt/nfs", "/", "nfs")}, {}).empty()) << "a share unmounted";
}

TEST(MountTableTest, AMissingFileReadsAsAnEmptyTable)
{
    EXPECT_TRUE(zarn::readMountTable("/nonexistent/mountinfo").empty());
    EXPECT_FALSE(zarn::readMountTable().empty()) << "this process's own table";
}
