/*
 * Runs RecentFiles on files in a temporary folder. An add puts the path in front, removes its
 * older copy, saves at once and signals the change, and a second object reads the result back.
 * Loading signals too but does not mark the list as modified, and save() then leaves the file
 * alone. A damaged file makes load() throw and leaves the list as it was.
 */
#include "settings/RecentFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zarn/io/ArchiveException.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/value/ArchiveXmlDoc.h"

using vantic::settings::RecentFiles;
using zarn::String;
using zarn::test::TempDir;

namespace {

std::vector<String> recentPaths(std::initializer_list<const char16_t*> paths)
{
    return std::vector<String>(paths.begin(), paths.end());
}

} // namespace

TEST(RecentFilesTest, AddMovesToTheFrontAndKeepsTen)
{
    TempDir folder{"vantic-recent"};
    RecentFiles recent(folder.at("recent_files.xml"));
    int changes = 0;
    recent.changed.connect([&changes] { ++changes; });

    recent.add(u"/a.zvs");
    recent.add(u"/b.zvs");
    recent.add(u"/c.zvs");
    EXPECT_EQ(recent.files(), recentPaths({u"/c.zvs", u"/b.zvs", u"/a.zvs"}));
    recent.add(u"/a.zvs");
    EXPECT_EQ(recent.files(), recentPaths({u"/a.zvs", u"/c.zvs", u"/b.zvs"}));
    EXPECT_EQ(recent.lastFile(), u"/a.zvs");
    // Moving a known path to the front signals like a new one: three new paths and one move make
    // four.
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(recent.isModified());

    for (int i = 0; i < 12; ++i)
        recent.add(String(u"/n") + String::number(static_cast<long long>(i)) + u".zvs");
    ASSERT_EQ(recent.files().size(), RecentFiles::kMaxFiles);
    EXPECT_EQ(recent.file(0), u"/n11.zvs");
    // Twelve adds run from n0 to n11 and ten stay, so the last place holds n2; n0, n1 and the
    // lettered paths fell off.
    EXPECT_EQ(recent.file(9), u"/n2.zvs");
    EXPECT_EQ(recent.file(10), String());

    // Each add saved the list.
    RecentFiles read(folder.at("recent_files.xml"));
    read.load();
    EXPECT_EQ(read.files(), recent.files());
    EXPECT_EQ(read.lastFile(), u"/n11.zvs");
}

TEST(RecentFilesTest, NothingIsWrittenBeforeTheFirstAdd)
{
    TempDir folder{"vantic-recent"};
    const String path = folder.put("recent_files.xml",
                                   "<recent_files last_file=\"/x.zvs\"><files length=\"1\"><item>/x.zvs</item>"
                                   "</files></recent_files>");
    RecentFiles recent(path);
    int changes = 0;
    recent.changed.connect([&changes] { ++changes; });
    recent.loadIfExists();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(recent.files(), recentPaths({u"/x.zvs"}));
    EXPECT_FALSE(recent.isModified());
    // The foreign text would be lost if save() wrote without a change.
    folder.put("recent_files.xml", "changed by someone else");
    recent.save();
    EXPECT_EQ(folder.get("recent_files.xml"), "changed by someone else");
}

TEST(RecentFilesTest, EmptyListWritesFilesWithoutLength)
{
    TempDir folder{"vantic-recent"};
    std::string text;
    {
        zarn::ArchiveXmlDoc doc(zarn::archiveflags::kWrite);
        RecentFiles none(folder.at("none.xml"));
        none.serialize(doc);
        doc.toString(text);
    }
    EXPECT_NE(text.find("<files"), std::string::npos) << text;
    // The element is written without a length, and the load below shows that this form reads as an
    // empty list.
    EXPECT_EQ(text.find("length"), std::string::npos) << text;

    const String path = folder.put("empty.xml", text);
    RecentFiles read(path);
    read.load();
    EXPECT_TRUE(read.files().empty());
}

TEST(RecentFilesTest, DamagedFileThrowsAndKeepsTheList)
{
    TempDir folder{"vantic-recent"};
    RecentFiles recent(folder.at("recent_files.xml"));
    recent.add(u"/a.zvs");
    // The damage sits at different depths: elements left open, a broken entity in an attribute and
    // an unknown one inside an item. A list cleared or filled before the fault was found would
    // show.
    for (const char* damaged : {"<recent_files><files>", "<recent_files last_file=\"&x\"><files/></recent_files>",
                                "<recent_files><files><item>&bad;</item></files></recent_files>"}) {
        folder.put("recent_files.xml", damaged);
        EXPECT_THROW(recent.load(), zarn::ArchiveException) << damaged;
        EXPECT_EQ(recent.files(), recentPaths({u"/a.zvs"})) << damaged;
    }
}
