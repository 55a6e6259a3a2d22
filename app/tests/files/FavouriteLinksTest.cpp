// Favourite link files: what is written reads back; damaged, foreign and
// oversized files are refused; the model adds, removes and reloads.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "files/FavouriteLinkFile.h"
#include "files/FavouriteLinks.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantic::files::FavouriteLinkData;
using vantic::files::FavouriteLinks;
using vantic::files::parseFavouriteLink;
using zarn::String;

// One text for the reader and what must come of it. The text is a std::string because two cases
// build theirs at run time. Name and target are UTF-8 and are compared for accepted texts; a
// refused one leaves them empty.
struct ParseCase {
    const char* what;
    std::string text;
    bool ok;
    const char* name;
    const char* target;
};

// Group, type and URL are sound here, so the length of the Name line is what is left to refuse: 5
// characters of key and 5000 of value.
std::string hugeLine()
{
    return "[Desktop Entry]\nType=Link\nURL=file:///tmp\nName=" + std::string(5000, 'a') + "\n";
}

TEST(FavouriteLinkFileTest, ParsesOnlySoundLinks)
{
    // Some results worth tracing: in "/a/./b/../c" the "." falls away and ".." takes back "b",
    // which leaves "/a/c". "\s" and "\t" in a name become a space and a tab, and "%20" in a URL a
    // space. "%00" is refused, since a NUL would end the path early for system calls. In the bad
    // UTF-8 case 0xC3 opens a two-byte character, but 0x28 cannot continue it. "Too large" is one
    // byte over the limit.
    const ParseCase cases[] = {
        {"plain", "[Desktop Entry]\nVersion=1.0\nType=Link\nName=Setups\nURL=file:///home/u/Setups\n", true, "Setups",
         "/home/u/Setups"},
        {"escaped url and name", "[Desktop Entry]\nType=Link\nName=\\sA\\tB\nURL=file:///tmp/a%20b\n", true, " A\tB",
         "/tmp/a b"},
        {"no name", "[Desktop Entry]\nType=Link\nURL=file:///tmp\n", true, "", "/tmp"},
        {"keys of another group", "[Other]\nURL=file:///etc\n[Desktop Entry]\nType=Link\nURL=file:///tmp\n", true, "",
         "/tmp"},
        {"doubled slashes", "[Desktop Entry]\nType=Link\nURL=file:/p//t\n", true, "", "/p/t"},
        {"dot segments", "[Desktop Entry]\nType=Link\nURL=file:///a/./b/../c\n", true, "", "/a/c"},
        {"first of a key", "[Desktop Entry]\nType=Link\nName=A\nURL=file:///a\nName=B\nURL=file:///b\n", true, "A",
         "/a"},
        {"no url", "[Desktop Entry]\nType=Link\nName=x\n", false, "", ""},
        {"web url", "[Desktop Entry]\nType=Link\nURL=https://example.com/\n", false, "", ""},
        {"bare path", "[Desktop Entry]\nType=Link\nURL=/tmp\n", false, "", ""},
        {"nul in url", "[Desktop Entry]\nType=Link\nURL=file:///tmp%00/etc\n", false, "", ""},
        {"application", "[Desktop Entry]\nType=Application\nURL=file:///tmp\n", false, "", ""},
        {"no group", "Type=Link\nURL=file:///tmp\n", false, "", ""},
        {"bad utf-8", "[Desktop Entry]\nType=Link\nName=\xC3\x28\nURL=file:///tmp\n", false, "", ""},
        {"huge line", hugeLine(), false, "", ""},
        {"too large", std::string(vantic::files::kMaxFavouriteLinkBytes + 1, '#'), false, "", ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        String why;
        const auto data = parseFavouriteLink(c.text, &why);
        // The assertion has to end the test on a mismatch: the lines below dereference data when
        // the case expects success.
        ASSERT_EQ(data.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(data->name, zarn::fromUtf8(c.name));
            EXPECT_EQ(data->target, zarn::fromUtf8(c.target));
        } else {
            // A refusal must come with a reason for the caller to show or log.
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(FavouriteLinkFileTest, WrittenTextReadsBack)
{
    // Values that break without escaping: a leading space could be trimmed, a line feed would end
    // the Name line, and a backslash would start an escape. In the path, "%" would be taken for
    // the start of an escaped byte. The last case has no name and the root folder itself as
    // target.
    const FavouriteLinkData cases[] = {
        {u"Setups", u"/home/u/Setups"},
        {u" lead\nline\\", u"/tmp/sp ace/%/ü"},
        {u"", u"/"},
    };
    for (const FavouriteLinkData& data : cases) {
        const auto back = parseFavouriteLink(vantic::files::formatFavouriteLink(data));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->name, data.name);
        EXPECT_EQ(back->target, data.target);
    }
}

// What the reader takes from any file, written again, reads back the same:
// otherwise a favourite would change under the user at the next start.
TEST(FavouriteLinkFileTest, AReadLinkWrittenAgainReadsTheSame)
{
    // The first text repeats Type and Name; the first Name, "x", counts. The second has brackets
    // inside its URL and later repeats Version, Name and URL, the last with another scheme. The
    // third names a host, climbs above the root with ".." and has a name made of a space and a
    // line feed.
    const char* const texts[] = {
        "[Desktop Entry]\nType=Link\nURL=file:/p//t\nName=x\nType=Link\nName=S\n",
        "[Desktop Entry]\nVersion=1.0\nType=Link\nName=Setups\nURL=file:///home/us[///mocumentDesktop Entry]\n"
        "Version=s/Setu2.0\nType=Link\nName=/sr/\nURL=httrs://eps\n",
        "[Desktop Entry]\nType=Link\nURL=file://localhost/a/../../b/\nName=\\s\\n\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const auto data = parseFavouriteLink(text);
        ASSERT_TRUE(data.has_value());
        // What the first reading gives is not spelled out here; the second reading only has to
        // equal it.
        const auto again = parseFavouriteLink(vantic::files::formatFavouriteLink(*data));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->name, data->name);
        EXPECT_EQ(again->target, data->target);
    }
}

// Gives each test its own temporary folder. The link files go to "favourites" inside it, and the
// folders they point to are made beside it, so loading does not meet them as entries.
class FavouriteLinksTest : public zarn::test::TempDirTest {
protected:
    FavouriteLinksTest() : TempDirTest("favourite-links") {}
    String favourites() const { return at("favourites"); }
    zarn::ShellPath folder(const char* name) const
    {
        // An existing folder is no error for create_directories, so a test may call folder() again
        // with the same name just to get the path.
        fs::create_directories(dir() / name);
        return zarn::ShellPath(at(name));
    }
};

TEST_F(FavouriteLinksTest, AddedFavouritesAreThereAfterReloading)
{
    FavouriteLinks links;
    links.load(favourites());
    // Nothing made this folder before, so load() itself creates it when it is missing.
    EXPECT_TRUE(fs::is_directory(dir() / "favourites"));
    String error;
    ASSERT_TRUE(links.add(folder("a"), u"Same", error)) << zarn::toUtf8(error);
    ASSERT_TRUE(links.add(folder("b"), u"Same", error)) << zarn::toUtf8(error);
    ASSERT_TRUE(links.add(folder("c"), u"", error)) << zarn::toUtf8(error);
    ASSERT_EQ(links.rowCount(zarn::ModelIndex::invalid()), 3);
    // Two favourites may share a name but not a file, or the second would overwrite the first.
    EXPECT_NE(links.item(0).linkFile, links.item(1).linkFile);
    // With an empty name the row shows the folder's own name instead.
    EXPECT_EQ(links.item(2).displayText(), folder("c").addressBarName());
    EXPECT_TRUE(links.item(0).linkFile.ends_with(u".desktop"));

    FavouriteLinks again;
    again.load(favourites());
    ASSERT_EQ(again.rowCount(zarn::ModelIndex::invalid()), 3);
    // Rows are counted rather than checked by position, so the test does not depend on the order
    // in which the files are read back.
    int same = 0;
    for (int row = 0; row < 3; ++row)
        same += again.item(row).name == u"Same" ? 1 : 0;
    EXPECT_EQ(same, 2);
}

// Favourites of one name are told apart by their tips: each row's folder,
// also when the folder is gone by the next start.
TEST_F(FavouriteLinksTest, EachRowTipsItsFolderAlsoWhenTheFolderIsGone)
{
    FavouriteLinks links;
    links.load(favourites());
    String error;
    ASSERT_TRUE(links.add(folder("a"), u"Same", error)) << zarn::toUtf8(error);
    ASSERT_TRUE(links.add(folder("b"), u"Same", error)) << zarn::toUtf8(error);
    // Asks as a view does, by index and role; the invalid index as parent stands for the top
    // level. UTF-8 text keeps a failed comparison readable.
    const auto tip = [](const FavouriteLinks& model, int row) {
        return zarn::toUtf8(model.text(model.index(row, 0, zarn::ModelIndex::invalid()), zarn::kToolTipRole));
    };
    EXPECT_EQ(tip(links, 0), zarn::toUtf8(at("a")));
    EXPECT_EQ(tip(links, 1), zarn::toUtf8(at("b")));

    // Only the target folder goes; its link file stays, so the row must still load and show the
    // stored path.
    fs::remove_all(dir() / "a");
    FavouriteLinks again;
    again.load(favourites());
    ASSERT_EQ(again.rowCount(zarn::ModelIndex::invalid()), 2);
    std::vector<std::string> tips{tip(again, 0), tip(again, 1)};
    // Sorted before comparing, because the order after a reload is not part of what is tested.
    std::sort(tips.begin(), tips.end());
    EXPECT_EQ(tips, (std::vector<std::string>{zarn::toUtf8(at("a")), zarn::toUtf8(at("b"))}));
}

TEST_F(FavouriteLinksTest, ASortingViewOrdersRowsByTheirDisplayText)
{
    FavouriteLinks links;
    links.load(favourites());
    String error;
    ASSERT_TRUE(links.add(folder("x"), u"beta", error));
    ASSERT_TRUE(links.add(folder("Alpha"), u"", error));
    ASSERT_TRUE(links.add(folder("y"), u"Gamma", error));
    // Holds model row numbers, which sort() rearranges while the model keeps its order. Row 0
    // shows "beta", row 1 "Alpha" from its folder and row 2 "Gamma". Ascending gives 1, 0, 2. A
    // plain comparison of character codes would put "Gamma" before "beta" and give 1, 2, 0, so
    // letter case must not decide.
    std::deque<int> rows{0, 1, 2};
    links.sort(nullptr, zarn::ModelSortRows(rows), 0, zarn::ModelSortMode::Ascending);
    EXPECT_EQ(rows, (std::deque<int>{1, 0, 2}));
    links.sort(nullptr, zarn::ModelSortRows(rows), 0, zarn::ModelSortMode::Descending);
    EXPECT_EQ(rows, (std::deque<int>{2, 0, 1}));
}

TEST_F(FavouriteLinksTest, RemoveDeletesTheFileAndTheRow)
{
    FavouriteLinks links;
    links.load(favourites());
    String error;
    ASSERT_TRUE(links.add(folder("a"), u"A", error));
    // The path is copied first, because the row that holds it is gone after the removal.
    const String file = links.item(0).linkFile;
    ASSERT_TRUE(links.removeFavourite(0, error));
    EXPECT_EQ(links.rowCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_FALSE(fs::exists(zarn::toUtf8(file)));
}

TEST_F(FavouriteLinksTest, DamagedAndForeignLinksAreSkippedWithALogLine)
{
    // The folder is filled before load() runs, so this also covers loading from one that already
    // exists.
    fs::create_directories(dir() / "favourites");
    // The target is the temporary folder itself, the same one the symlink below leads to. That is
    // why both loaded rows can be compared with root().
    zarn::test::writeFile(dir() / "favourites" / "good.desktop",
              "[Desktop Entry]\nType=Link\nName=Good\nURL=file://" + dir().native() + "\n");
    zarn::test::writeFile(dir() / "favourites" / "web.desktop", "[Desktop Entry]\nType=Link\nURL=http://example.com/\n");
    zarn::test::writeFile(dir() / "favourites" / "bad.desktop", "[Desktop Entry]\nType=Link\nName=\xFF\nURL=file:///tmp\n");
    // The text is sound but the file name does not end in ".desktop", so it gives neither a row
    // nor a "skipped" line.
    zarn::test::writeFile(dir() / "favourites" / "other.txt", "[Desktop Entry]\nType=Link\nURL=file:///tmp\n");
    fs::create_directory_symlink(dir(), dir() / "favourites" / "symlinked.desktop");
    // The logger has to be in place before load(), or the lines about skipped files would not be
    // caught.
    zarn::test::ScopedMemoryLogger log(5);
    FavouriteLinks links;
    links.load(favourites());
    // Two rows: good.desktop and the symlink to a folder. The two skipped are web.desktop, for its
    // scheme, and bad.desktop, for its invalid UTF-8.
    ASSERT_EQ(links.rowCount(zarn::ModelIndex::invalid()), 2);
    int skipped = 0;
    for (const std::string& line : log.lines())
        skipped += line.find("skipped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(skipped, 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(links.item(row).target.fileSystemPath(), root());
}

// The favourites' folder replaced by a file: every write fails with a reason.
TEST_F(FavouriteLinksTest, AFavouriteThatCannotBeWrittenSaysWhyAndNamesTheFile)
{
    FavouriteLinks links;
    links.load(favourites());
    // fs::remove deletes a folder only when it is empty, which holds here because nothing has been
    // added yet.
    fs::remove(dir() / "favourites");
    zarn::test::writeFile(dir() / "favourites", "not a folder");
    String error;
    // A path below a plain file fails with "Not a directory" whatever rights the user has, so the
    // test also works when run as root.
    EXPECT_FALSE(links.add(folder("a"), u"A", error));
    // A failed write must leave no row, or the list would show a favourite that is lost at the
    // next start.
    EXPECT_EQ(links.rowCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_NE(error.find(favourites()), String::npos) << zarn::toUtf8(error);
    EXPECT_NE(error.find(u"Not a directory"), String::npos) << zarn::toUtf8(error);
}

// Escaped, a folder of many "[" grows past the reader's line: such a link
// would be written and then lost at the next start, so it is refused.
TEST(FavouriteLinkFileTest, ALinkTheReaderWouldRefuseIsNotWritten)
{
    zarn::test::TempDir dir("favourite-long");
    // Percent-encoded, a "[" takes three characters, so 2000 of them make a URL line of over 6000
    // although the path itself has 2001.
    const FavouriteLinkData data{u"Long", u"/" + String(2000, u'[')};
    EXPECT_FALSE(vantic::files::favouriteLinkFits(vantic::files::formatFavouriteLink(data)));
    String why;
    // The writer must refuse by itself, without the caller asking favouriteLinkFits first, and
    // must leave no file behind.
    EXPECT_FALSE(vantic::files::writeFavouriteLinkFile(dir.at("long.desktop"), data, why));
    EXPECT_NE(why.find(u"too long"), String::npos) << zarn::toUtf8(why);
    EXPECT_FALSE(fs::exists(dir.dir() / "long.desktop"));
}

// A link file turned into a folder with something in it cannot be deleted.
TEST_F(FavouriteLinksTest, AFileThatCannotBeDeletedKeepsItsRow)
{
    FavouriteLinks links;
    links.load(favourites());
    String error;
    ASSERT_TRUE(links.add(folder("a"), u"A", error));
    const std::string file = zarn::toUtf8(links.item(0).linkFile);
    fs::remove(file);
    // A folder with content resists a plain delete for any user, unlike a file protected by its
    // permissions.
    fs::create_directories(fs::path(file) / "inside");
    EXPECT_FALSE(links.removeFavourite(0, error));
    // The row stays as long as something is left on disk, so that the list and the folder agree.
    EXPECT_EQ(links.rowCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_NE(error.find(links.item(0).linkFile), String::npos) << zarn::toUtf8(error);
}

} // namespace
