#include "zarn/os/FileHash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/io/Stream.h"

#include "zarn/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using zarn::test::hexOf;

class FileHashTest : public zarn::test::TempDirTest {
protected:
    FileHashTest() : TempDirTest("zarn-filehash") {}
};

// RFC 1321 and FIPS 180-4 example digests.
TEST_F(FileHashTest, PublishedDigests)
{
    const zarn::String abc = put("abc.txt", "abc");
    EXPECT_EQ(hexOf(zarn::FileHash::md5(abc)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hexOf(zarn::FileHash::sha1(abc)), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hexOf(zarn::FileHash::sha256(abc)),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // An empty file is the digest of no bytes.
    const zarn::String empty = put("empty.txt", "");
    EXPECT_EQ(hexOf(zarn::FileHash::md5(empty)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(hexOf(zarn::FileHash::sha1(empty)), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(hexOf(zarn::FileHash::sha256(empty)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Sizes around the read chunk agree with the digest of the whole buffer at once.
TEST_F(FileHashTest, ChunkBoundaries)
{
    const size_t chunk = zarn::FileHash::kChunkSize;
    for (size_t size : {chunk - 1, chunk, chunk + 1, 3 * chunk + 17}) {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 2654435761u) >> 11);
        const zarn::String path = put("f" + std::to_string(size), content);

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
    const zarn::String missing = at("missing");
    try {
        zarn::FileHash::sha1(missing);
        FAIL() << "hashed a missing file";
    } catch (const zarn::WinApiException& e) {
        EXPECT_EQ(e.errorCode(), zarn::winerror::kFileNotFound);
    }
    EXPECT_THROW(zarn::FileHash::md5(root()), zarn::Exception); // a folder
}

// A file that delivers fewer bytes than its size says (sysfs attributes report
// a page but hold a few bytes) is a read error, not a short digest or a crash.
TEST_F(FileHashTest, ReadErrorIsAnException)
{
    const char* candidates[] = {"/sys/kernel/uevent_seqnum", "/sys/kernel/mm/transparent_hugepage/enabled",
                                "/sys/power/state"};
    for (const char* candidate : candidates) {
        std::error_code ec;
        if (fs::file_size(candidate, ec) == 4096 && !ec) {
            EXPECT_THROW(zarn::FileHash::sha256(zarn::String(candidate)), zarn::EReadError) << candidate;
            return;
        }
    }
    GTEST_SKIP() << "no sysfs attribute to read";
}

} // namespace
