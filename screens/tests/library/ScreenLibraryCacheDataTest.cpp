// The cache-data file of a setup file and the keys the library finds it by.
#include <screens/library/ScreenLibraryCacheData.h>
#include <screens/library/ScreenLibraryFiles.h>

#include <gtest/gtest.h>

#include <string>

#include "zarn/base/Exception.h"
#include "zarn/testing/TestSupport.h"

namespace {

// Checks that the cache data of a setup file survives being written as XML and read back, that
// unusable input is refused with an exception, and that the SHA-1 keys and file patterns come out
// as expected. The round-trip tests start from this one sample, write it into the fixture's
// temporary directory and compare what the reader returns field for field. The sample is therefore
// chosen to be awkward: a line break in the notes, markup characters in a comment, page numbers
// with a gap (1, then 5) and flags that differ between the two pages. A field added to the data
// needs a telling value here, or losing it would go unnoticed.
ScreenLibraryCacheData sampleData()
{
    ScreenLibraryCacheData data;
    data.path = u"/setups/main display.old.zvs";
    data.modified = 133000000000000123ull;
    data.hash = "0123456789abcdef0123456789abcdef01234567";
    data.notes = u"two lines\nof notes";
    data.screen_size = {800, 480};
    ScreenLibraryPageEntry first;
    first.page = 1;
    first.image_hash = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    first.name = u"Race";
    first.comment = u"main <screen> & more";
    first.tags = u"race;wet";
    first.favourite = true;
    first.used = true;
    first.has_events = true;
    ScreenLibraryPageEntry second;
    second.page = 5;
    second.image_hash = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
    second.name = u"Pit";
    second.is_default = true;
    second.enabled = false;
    data.pages = {first, second};
    return data;
}

class ScreenLibraryCacheDataTest : public zarn::test::TempDirTest {
protected:
    ScreenLibraryCacheDataTest() : TempDirTest("screen-library-cache") {}
};

TEST_F(ScreenLibraryCacheDataTest, AFileWrittenReadsBackTheSameData)
{
    const ScreenLibraryCacheData data = sampleData();
    writeScreenLibraryCacheData(at("cache.xml"), data);
    const auto read = readScreenLibraryCacheData(at("cache.xml"));
    // The result is tested before it is dereferenced; the assertion ends the test here if nothing
    // was read.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, data);
}

TEST_F(ScreenLibraryCacheDataTest, TheFileNamesItsElementsAndAttributesInOrder)
{
    writeScreenLibraryCacheData(at("cache.xml"), sampleData());
    const std::string text = get("cache.xml");
    const char* inOrder[] = {"<VanticSetupCacheData", "path=\"/setups/main display.old.zvs\"",
                             "modified=\"133000000000000123\"", "hash=\"0123456789abcdef0123456789abcdef01234567\"",
                             "<notes>", "<screen_size", "width=\"800\"", "height=\"480\"", "<pages",
                             "length=\"2\"", "<item", "page=\"1\"", "image_hash=\"aaaa", "name=\"Race\"",
                             "<comment>", "<tags>race;wet</tags>", "<item", "page=\"5\""};
    size_t at = 0;
    for (const char* part : inOrder) {
        // Each search starts where the previous part was found, so the parts must appear in this
        // order. That is also how the second "<item" is matched to page 5: by then the search has
        // passed the tags of page 1.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
        at = found;
    }
    // The flags are looked for anywhere in the text, so their order among the attributes is left
    // open.
    for (const char* name : {"favourite=", "used=", "is_default=", "has_events=", "enabled="})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST_F(ScreenLibraryCacheDataTest, APagelessFileHasNoLengthAndReadsBackEmpty)
{
    ScreenLibraryCacheData data = sampleData();
    data.pages.clear();
    writeScreenLibraryCacheData(at("cache.xml"), data);
    // With no pages the length attribute is left out instead of being written as 0, and the reader
    // has to accept its absence.
    EXPECT_EQ(get("cache.xml").find("length="), std::string::npos);
    EXPECT_EQ(*readScreenLibraryCacheData(at("cache.xml")), data);
}

struct BadSizeCase {
    const char* what;
    int32_t width;
    int32_t height;
};

// Writing a zero size succeeds; it is the reader that refuses it, and one zero side is enough.
TEST_F(ScreenLibraryCacheDataTest, AZeroScreenSizeIsRefused)
{
    const BadSizeCase cases[] = {{"zero width", 0, 480}, {"zero height", 800, 0}, {"both zero", 0, 0}};
    for (const BadSizeCase& c : cases) {
        ScreenLibraryCacheData data = sampleData();
        data.screen_size = {c.width, c.height};
        writeScreenLibraryCacheData(at("cache.xml"), data);
        // A try block is used because the message is checked too, and a case that reads without
        // complaint is recorded while the remaining cases still run.
        try {
            readScreenLibraryCacheData(at("cache.xml"));
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(zarn::toUtf8(e.message()), "Invalid screen_size in cache file") << c.what;
        }
    }
}

TEST_F(ScreenLibraryCacheDataTest, BytesReadAsTheFileDoes)
{
    writeScreenLibraryCacheData(at("cache.xml"), sampleData());
    const std::string text = get("cache.xml");
    EXPECT_EQ(*readScreenLibraryCacheDataFromBytes(text.data(), text.size()), sampleData());
}

TEST_F(ScreenLibraryCacheDataTest, WhatIsNoCacheDataIsRefused)
{
    // The cases get steadily closer to a valid file: no content, no XML, a foreign root, the right
    // root with nothing in it, and a size that is not a number.
    const std::string cases[] = {"", "not xml at all", "<other/>", "<VanticSetupCacheData/>",
                                 "<VanticSetupCacheData><screen_size width=\"x\" height=\"1\"/></VanticSetupCacheData>"};
    for (const std::string& text : cases)
        EXPECT_THROW(readScreenLibraryCacheDataFromBytes(text.data(), text.size()), zarn::Exception) << text;
    // A missing file throws as well; it is not reported as an empty result.
    EXPECT_THROW(readScreenLibraryCacheData(at("missing.xml")), zarn::Exception);
}

TEST(ScreenLibraryFiles, ThePatternsListEveryModelPackagesAndForFoldersSingleScreens)
{
    const std::string setups = zarn::toUtf8(screenLibrarySetupPatterns());
    EXPECT_EQ(setups, "*.zvs;*.vx32;*.vx34;*.vx35;*.vx24;*.vx25;*.pqt4;*.vxe;*.twb8;*.ovkvx7;"
                      "*.hmr;*.hmr1;*.hmr2;*.hkmr1;*.zvsp");
    // The folder list must be the setup list with one pattern appended, so a new setup pattern
    // changes the expected text above and carries over to this one.
    EXPECT_EQ(zarn::toUtf8(screenLibraryFolderPatterns()), setups + ";*.zvsscreen");
}

TEST_F(ScreenLibraryCacheDataTest, KeysAreLowerCaseHexSha1OfThePathAndOfTheBytes)
{
    struct KeyCase {
        std::string text;
        std::string sha1;
    };
    const KeyCase cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // UTF-8 of U+00E9
        {"\xc3\xa9", "bf15be717ac1b080b4f1c456692825891ff5073d"},
    };
    for (const KeyCase& c : cases) {
        // One digest serves both checks: the path key hashes the UTF-8 bytes of the text itself,
        // while the content key hashes the bytes of a file holding that text. The two-byte case
        // would fail if the path were hashed in another encoding.
        EXPECT_EQ(screenLibraryPathKey(zarn::fromUtf8(c.text)), c.sha1) << c.text;
        EXPECT_EQ(screenLibraryContentKey(put("content", c.text)), c.sha1) << c.text;
    }
    EXPECT_ANY_THROW(screenLibraryContentKey(at("missing.zvs")));
}

} // namespace
