/*
 * Checks how the screen library's filter settings travel to and from an archive. One function,
 * serializeScreenLibraryFilter, serves both directions: the flags given to the archive decide
 * whether it writes the filter's fields or fills them. load() wraps the reading side, and the
 * tests compare its result with a filter written earlier or passed in as the starting state.
 */
#include "zarn/domain/ScreenLibraryFilter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;

namespace {

// The filter comes in by value and goes out again, so the caller's copy stays as it was and can be
// compared with the result.
ScreenLibraryFilter load(const std::string& xml, ScreenLibraryFilter filter)
{
    ArchiveXmlDoc reader(archiveflags::kRead);
    reader.parse(xml);
    ArchiveElementScope scope(reader, L"filter");
    serializeScreenLibraryFilter(reader, filter);
    return filter;
}

} // namespace

TEST(ScreenLibraryFilter, RoundTripsThroughXml)
{
    ScreenLibraryFilter filter;
    filter.enabled = true;
    filter.favourites = true;
    filter.mode = TagFilterMode::All;
    // The set sorts its items, so Dash is written before Rally.
    filter.tags = {u"Rally", u"Dash"};
    ArchiveXmlDoc writer(archiveflags::kWrite);
    // The expected text below has no line breaks or indents, so pretty printing must be off for
    // the search to match.
    writer.setPrettyPrint(false);
    {
        ArchiveElementScope scope(writer, L"filter");
        serializeScreenLibraryFilter(writer, filter);
    }
    std::string text;
    writer.toString(text);
    EXPECT_NE(text.find("<filter enabled=\"true\" untagged=\"false\" favourites=\"true\" mode=\"All\">"
                        "<tags><item>Dash</item><item>Rally</item></tags></filter>"),
              std::string::npos)
        << text;

    const ScreenLibraryFilter back = load(text, ScreenLibraryFilter{});
    EXPECT_TRUE(back.enabled);
    EXPECT_FALSE(back.untagged);
    EXPECT_TRUE(back.favourites);
    EXPECT_EQ(back.mode, TagFilterMode::All);
    EXPECT_EQ(back.tags, filter.tags);
}

TEST(ScreenLibraryFilter, LoadingKeepsWhatTheFileDoesNotHold)
{
    ScreenLibraryFilter before;
    before.untagged = true;
    before.mode = TagFilterMode::All;
    before.tags = {u"Kept"};
    // No "tags" element: the tags stay; an unknown mode word is Any.
    ScreenLibraryFilter back = load("<filter enabled=\"true\" mode=\"most\"/>", before);
    EXPECT_TRUE(back.enabled);
    EXPECT_TRUE(back.untagged);
    EXPECT_EQ(back.mode, TagFilterMode::Any);
    EXPECT_EQ(back.tags, before.tags);

    // A tags element that is present replaces the old set: Kept goes, and the doubled A collapses
    // into one entry.
    back = load("<filter mode=\"all\"><tags><item>A</item><item>A</item><item>B</item></tags></filter>", before);
    EXPECT_EQ(back.mode, TagFilterMode::All);
    EXPECT_EQ(back.tags, (std::set<String>{u"A", u"B"}));
}

TEST(ScreenLibraryFilter, RawArchivesCannotHoldTheTags)
{
    std::ostringstream out;
    Archive raw(&out, archiveflags::kWrite);
    ScreenLibraryFilter filter;
    try {
        serializeScreenLibraryFilter(raw, filter);
        FAIL() << "no exception";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.message(), u"Binary serialization of std::set not implemented.");
    }
}
