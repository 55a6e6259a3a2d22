/*
 * Checks how driveType sorts a path by its form, by the filesystem under it and by the removable
 * flag of its disk. FakeProbe supplies the last two from a map of mount points and a sysfs tree
 * built in a temporary folder, so those results do not hang on the machine. The last test goes
 * without a probe and asks the real system.
 */
#include "zarn/os/DriveType.h"

#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "zarn/testing/TestSupport.h"

namespace fs = std::filesystem;
using zarn::String;

namespace {

// Mount points and their filesystems, over a fake sysfs in a folder.
class FakeProbe : public zarn::DriveProbe {
public:
    explicit FakeProbe(std::string sys) : sys_(std::move(sys)) {}

    // Answers for listed paths and no others, so driveType has to climb on its own: for
    // /media/stick/a/b it gets nothing until it asks for /media/stick.
    std::optional<FileSystem> fileSystem(const std::string& path) const override
    {
        auto it = paths.find(path);
        if (it == paths.end())
            return std::nullopt;
        return it->second;
    }
    std::string sysRoot() const override { return sys_; }

    std::map<std::string, FileSystem> paths;

private:
    std::string sys_;
};

constexpr int64_t kExt4 = 0xEF53;

uint64_t device(unsigned maj, unsigned min) { return static_cast<uint64_t>(makedev(maj, min)); }

} // namespace

TEST(DriveTypeTest, TypesFromFileSystemAndRemovableFlag)
{
    zarn::test::TempDir sys("drivetype-sys");
    // sda (fixed) with partition sda1; sdb (removable) with sdb1; sr0 whole disk.
    fs::create_directories(sys.dir() / "devices/sda/sda1");
    fs::create_directories(sys.dir() / "devices/sdb/sdb1");
    fs::create_directories(sys.dir() / "devices/sdc");
    fs::create_directories(sys.dir() / "dev/block");
    zarn::test::writeFile(sys.file("devices/sda/removable"), "0\n");
    zarn::test::writeFile(sys.file("devices/sdb/removable"), "1\n");
    zarn::test::writeFile(sys.file("devices/sdc/removable"), "1\n");
    // The links are relative to dev/block, so two steps up lead back to the fake root. Neither
    // sda1 nor sdb1 holds a removable file of its own, so the flag has to come from the disk
    // folder around it.
    fs::create_directory_symlink("../../devices/sda/sda1", sys.dir() / "dev/block/8:1");
    fs::create_directory_symlink("../../devices/sdb/sdb1", sys.dir() / "dev/block/8:17");
    fs::create_directory_symlink("../../devices/sdc", sys.dir() / "dev/block/8:32");

    FakeProbe probe(sys.dir().native());
    probe.paths["/"] = {kExt4, device(8, 1)};
    probe.paths["/media/stick"] = {kExt4, device(8, 17)};
    probe.paths["/media/card"] = {kExt4, device(8, 32)};
    probe.paths["/net/share"] = {0x6969, device(0, 50)};
    probe.paths["/mnt/smb"] = {0xFF534D42, device(0, 51)};
    probe.paths["/tmp"] = {0x01021994, device(0, 30)};
    // No dev/block/11:0 exists here, so this type rests on the filesystem number alone.
    probe.paths["/media/cdrom"] = {0x9660, device(11, 0)};
    probe.paths["/var/lib/overlay"] = {0x794C7630, device(0, 60)}; // no block device
    probe.paths["/run/user/1000/gvfs"] = {0x65735546, device(0, 61)}; // FUSE

    struct Case {
        const char16_t* path;
        int type;
    };
    // The dots in /media/stick/../../x are resolved first, which gives /x on the fixed drive of /;
    // climbing the raw text would come to the stick.
    const Case cases[] = {
        {u"/", zarn::kDriveFixed},
        {u"/home/user/setup.vsx", zarn::kDriveFixed}, // not there: its nearest folder's drive
        {u"/media/stick/a/b", zarn::kDriveRemovable}, // partition: the disk's flag
        {u"/media/card", zarn::kDriveRemovable},
        {u"/net/share/x", zarn::kDriveRemote},
        {u"/mnt/smb", zarn::kDriveRemote},
        {u"/tmp/file", zarn::kDriveRamDisk},
        {u"/media/cdrom/track", zarn::kDriveCdRom},
        {u"/var/lib/overlay", zarn::kDriveFixed},
        {u"/run/user/1000/gvfs/smb-share", zarn::kDriveRemote},
        {u"/media/stick/../../x", zarn::kDriveFixed},
        {u"C:\\Data\\x.vsx", zarn::kDriveNoRootDir},
        {u"c:", zarn::kDriveNoRootDir},
        {u"\\\\server\\share\\x", zarn::kDriveRemote},
        {u"//server/share", zarn::kDriveRemote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.path)));
        EXPECT_EQ(zarn::driveType(String(c.path), probe), c.type);
    }
}

TEST(DriveTypeTest, NoFileSystemAtAllIsNoRoot)
{
    // Not even / is known to this probe, so the climb ends without an answer.
    FakeProbe probe("/nonexistent-sys");
    EXPECT_EQ(zarn::driveType(String(u"/a/b"), probe), zarn::kDriveNoRootDir);
}

TEST(DriveTypeTest, RelativePathIsOnTheCurrentFoldersDrive)
{
    zarn::test::TempDir dir("drivetype");
    const int folder = zarn::driveType(dir.root());
    // The temporary folder's drive differs between machines, so a range is checked; this counts on
    // the values from kDriveRemovable to kDriveRamDisk being in order.
    EXPECT_GE(folder, zarn::kDriveRemovable);
    EXPECT_LE(folder, zarn::kDriveRamDisk);
    EXPECT_EQ(zarn::driveType(String(u"some/relative/file")), zarn::driveType(zarn::fromUtf8(fs::current_path().native())));
}
