/*
 * Checks the MD5, SHA-1 and SHA-256 digests of files against published values and against digests
 * computed from the same bytes in memory, then checks that unreadable input throws. The fixture
 * gives each test a fresh folder, where makeFile() writes the input and returns the path to hash.
 * The read error case uses a sysfs attribute instead, since an ordinary file delivers its full
 * size.
 */
#include "zarn/FileHash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>
#include <vector>

#include "zarn/Exception.h"
#include "zarn/NumberText.h"
#include "zarn/Stream.h"

namespace {

namespace fs = std::filesystem;

template <size_t N>
std::string hex(const std::array<uint8_t, N>& digest)
{
    return zarn::toHex(digest.data(), N);
}

class FileHashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs and other tests out of this folder; a
        // leftover under the same name is removed first.
        dir_ = fs::temp_directory_path() /
               ("zarn-filehash-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    zarn::String makeFile(const std::string& name, const std::string& content)
    {
        const fs::path p = dir_ / name;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the caller hashes it.
        std::ofstream(p, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        return zarn::String(p.string());
    }

    fs::path dir_;
};

// RFC 1321 and FIPS 180-4 example digests.
TEST_F(FileHashTest, PublishedDigests)
{
    const zarn::String abc = makeFile("abc.txt", "abc");
    EXPECT_EQ(hex(zarn::FileHash::md5(abc)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hex(zarn::FileHash::sha1(abc)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(zarn::FileHash::sha256(abc)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // An empty file is the digest of no bytes.
    const zarn::String empty = makeFile("empty.txt", "");
    EXPECT_EQ(hex(zarn::FileHash::md5(empty)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hex(zarn::FileHash::sha1(empty)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hex(zarn::FileHash::sha256(empty)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Sizes around the read chunk agree with the digest of the whole buffer at once.
TEST_F(FileHashTest, ChunkBoundaries)
{
    const size_t chunk = zarn::FileHash::kChunkSize;
    // One byte short of a chunk, exactly one, one byte over, and three full chunks with a 17-byte
    // tail.
    for (size_t size : {chunk - 1, chunk, chunk + 1, 3 * chunk + 17}) {
        std::string content(size, '\0');
        // Varied bytes make a lost, repeated or swapped chunk change the digest. Byte 0 is 0; byte
        // 1 is 239, the low byte of 2654435761 >> 11 = 1296111.
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 2654435761u) >> 11);
        const zarn::String path = makeFile("f" + std::to_string(size), content);

        zarn::Md5 md5;
        md5.init();
        md5.update(content.data(), content.size());
        EXPECT_EQ(zarn::FileHash::md5(path), md5.final()) << size;

        EXPECT_EQ(zarn::FileHash::sha1(path), zarn::sha1Digest(content.data(), content.size())) << size;

        zarn::Sha256Digest sha256;
        zarn::sha256(content.data(), content.size(), sha256.data());
        EXPECT_EQ(zarn::FileHash::sha256(path), sha256) << size;
    }
}

TEST_F(FileHashTest, FilesThatCannotBeOpenedThrow)
{
    const zarn::String missing((dir_ / "missing").string());
    // Caught by hand because the error code is checked too, which EXPECT_THROW alone cannot do.
    try {
        zarn::FileHash::sha1(missing);
        FAIL() << "hashed a missing file";
    } catch (const zarn::WinApiException& e) {
        EXPECT_EQ(e.errorCode(), zarn::winerror::kFileNotFound);
    }
    EXPECT_THROW(zarn::FileHash::md5(zarn::String(dir_.string())), zarn::Exception); // a folder
}

// A file that delivers fewer bytes than its size says (sysfs attributes report
// a page but hold a few bytes) is a read error, not a short digest or a crash.
TEST_F(FileHashTest, ReadErrorIsAnException)
{
    const char* candidates[] = {"/sys/kernel/uevent_seqnum", "/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/power/state"};
    for (const char* candidate : candidates) {
        std::error_code ec;
        // On failure file_size returns the largest uintmax_t, so an absent candidate does not
        // match 4096 and the next is tried. The first match settles the test.
        if (fs::file_size(candidate, ec) == 4096 && !ec) {
            EXPECT_THROW(zarn::FileHash::sha256(zarn::String(candidate)), zarn::EReadError) << candidate;
            return;
        }
    }
    GTEST_SKIP() << "no sysfs attribute to read";
}

} // namespace
