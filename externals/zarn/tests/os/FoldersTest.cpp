/*
 * Checks where the program looks for its folders, given the home folder, the XDG variables, the
 * user-dirs.dirs file and the two overrides. The fixture points HOME at a temporary folder and
 * takes the XDG variables away, so expected paths can be written relative to home_. The
 * environment, the overrides and the application directory belong to the whole process, so tests
 * that change them have to put them back. Many checks also look at the disk, because some calls
 * only work out a path while others create it.
 */
#include "zarn/os/Folders.h"

#include "zarn/base/Exception.h"
#include "zarn/os/Path.h"

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>

using namespace zarn;
namespace fs = std::filesystem;

namespace {

using zarn::test::ScopedEnv;

// A private home with no XDG variables, so no test reaches the user's folders.
class FoldersTest : public zarn::test::TempDirTest {
protected:
    FoldersTest() : TempDirTest("zarn-folders") {}

    void SetUp() override
    {
        // HOME has to be in place before any folder function runs, since the fallbacks are built
        // from it. A null value stands for a variable that is not set.
        home_ = root();
        env_.emplace_back("HOME", dir().c_str());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env_.emplace_back(name, nullptr);
        clearOverrides();
    }
    void TearDown() override
    {
        clearOverrides();
        // Newest first, so that a name set twice gets its first value back.
        while (!env_.empty())
            env_.pop_back();
    }

    // Both functions return references to state that outlives a test. It is cleared before and
    // after each one, so an override can neither leak in nor out.
    static void clearOverrides()
    {
        roamingOverride().clear();
        documentsOverride().clear();
    }
    static bool isFolder(const String& path) { return fs::is_directory(toUtf8(path)); }
    String below(const char16_t* part) const { return joinPath(home_, part); }
    // A call adds a further entry to env_ and stays in force until TearDown, so later checks in
    // the same test still see the value.
    void setEnv(const char* name, const String& value) { env_.emplace_back(name, toUtf8(value).c_str()); }
    // This is the place of the file while XDG_CONFIG_HOME is unset. A test that moves the
    // configuration home must write the file itself.
    void writeUserDirs(const std::string& text) const { put(".config/user-dirs.dirs", text); }

    String home_;
    // A list never moves its elements when it grows, so each ScopedEnv stays where it was built
    // until it is popped.
    std::list<ScopedEnv> env_;
};

} // namespace

TEST(GetCSIDLTest, ConstantsOfTheKinds)
{
    // The index is the kind: kind 0 gives 38 and kind 6 gives 36.
    const int expected[] = {38, 26, 28, 35, 5, 46, 36};
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(GetCSIDL(kind), expected[kind]) << kind;
    // Kinds 7 and 8 are refused here although getSystemPath accepts them, so the two functions do
    // not share one range.
    for (int kind : {7, 8, 9, -1}) {
        try {
            GetCSIDL(kind);
            // Reached only if nothing was thrown. It records the failure and lets the loop go on
            // with the next kind.
            ADD_FAILURE() << kind;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"GetCSIDL(): Invalid path constant " + String::number(kind));
        }
    }
}

TEST_F(FoldersTest, SystemPathsFollowXdgWithHomeFallbacks)
{
    EXPECT_EQ(getHomeFolder(), home_);
    EXPECT_EQ(getSystemPath(1), below(u".config"));
    EXPECT_EQ(getSystemPath(2), below(u".local/share"));
    EXPECT_EQ(getSystemPath(3), below(u".cache"));
    EXPECT_EQ(getSystemPath(4), below(u"Documents"));
    EXPECT_EQ(getSystemPath(5), u"/usr/local/share");
    EXPECT_EQ(getSystemPath(6), u"/");
    EXPECT_EQ(getSystemPath(7), below(u"Downloads"));
    // Kinds 0 and 8 give the same folder, and 9 is the first number past the range.
    EXPECT_EQ(getSystemPath(0), u"/opt");
    EXPECT_EQ(getSystemPath(8), u"/opt");
    EXPECT_EQ(getDownloadsFolder(), below(u"Downloads"));
    EXPECT_EQ(getProgramFilesPath(), u"/opt");
    EXPECT_THROW(getSystemPath(9), Exception);

    setEnv("XDG_CONFIG_HOME", below(u"cfg"));
    setEnv("XDG_DATA_HOME", below(u"data"));
    // A relative value counts as unset, so kind 3 keeps its fallback below the home folder while
    // the two absolute values take effect.
    setEnv("XDG_CACHE_HOME", u"relative/is/ignored");
    EXPECT_EQ(getSystemPath(1), below(u"cfg"));
    EXPECT_EQ(getSystemPath(2), below(u"data"));
    EXPECT_EQ(getSystemPath(3), below(u".cache"));
}

TEST_F(FoldersTest, UserDirectoriesComeFromUserDirsFile)
{
    // $HOME is replaced by the home folder, an absolute path is taken as it stands, and the
    // comment line and the desktop entry do not disturb the lookup.
    writeUserDirs("# written by xdg-user-dirs-update\n"
                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n"
                  "XDG_DOWNLOAD_DIR=\"/srv/incoming\"\n");
    EXPECT_EQ(getSystemPath(4), below(u"My Docs"));
    EXPECT_EQ(getSystemPath(7), u"/srv/incoming");

    // The new text counts at the next call, so the file's contents are not kept from the earlier
    // one. A bare "$HOME" gives the home folder itself, and a path that is not absolute falls back
    // to Downloads.
    writeUserDirs("XDG_DOCUMENTS_DIR=\"$HOME\"\nXDG_DOWNLOAD_DIR=\"not-absolute\"\n");
    EXPECT_EQ(getSystemPath(4), home_);
    EXPECT_EQ(getSystemPath(7), below(u"Downloads"));

    // The file lives in the configuration home.
    setEnv("XDG_CONFIG_HOME", below(u"elsewhere"));
    fs::create_directories(dir() / "elsewhere");
    // The older file below .config still maps the documents to the home folder, so getting
    // "Papers" proves that only the new place is read.
    std::ofstream(dir() / "elsewhere" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(getSystemPath(4), below(u"Papers"));
}

TEST_F(FoldersTest, ProgramPathAndFolder)
{
    const String module = getModuleFileName();
    ASSERT_FALSE(module.empty());
    EXPECT_TRUE(isRegularFile(module));
    // This is the name of the program the tests are built into, so renaming that program means
    // changing this line.
    EXPECT_EQ(fileName(module), u"zarn_io_tests");

    // The application directory is shared with the other tests, so it is saved here and set back
    // at the end.
    const String before = getAppDirectory();
    initAppDirectory();
    EXPECT_EQ(getAppDirectory(), parentPath(module));
    setAppDirectory(u"/some/where");
    EXPECT_EQ(getAppDirectory(), u"/some/where");
    setAppDirectory(before);
}

TEST_F(FoldersTest, RunTimeFilesLieInTheShareFolderBesideTheProgramsFolder)
{
    const String before = getAppDirectory();
    // The last part of the program folder is dropped, whatever it is called, and
    // share/vantic-studio is added: /home/u/build/release/app becomes
    // /home/u/build/release/share/vantic-studio. An empty directory gives an empty result, not a
    // path relative to the current folder.
    for (const auto& [program, data] : std::vector<std::pair<String, String>>{
             {u"/usr/bin", u"/usr/share/vantic-studio"},
             {u"/opt/vantic/bin", u"/opt/vantic/share/vantic-studio"},
             {u"/home/u/build/release/app", u"/home/u/build/release/share/vantic-studio"},
             {u"", u""}}) {
        setAppDirectory(program);
        EXPECT_EQ(getAppDataDirectory(), data) << toUtf8(program);
    }
    setAppDirectory(before);
}

TEST_F(FoldersTest, ApplicationFoldersCarryMakerAndProduct)
{
    // With false the path is only worked out, which the next check on the disk confirms.
    const String roaming = applicationFolder(1, false);
    EXPECT_EQ(roaming, below(u".config/ZARN/VanticStudio"));
    EXPECT_FALSE(isFolder(roaming));
    EXPECT_EQ(roamingFolder(), roaming);  // always created
    EXPECT_TRUE(isFolder(roaming));

    EXPECT_EQ(applicationFolder(2, false), below(u".local/share/ZARN/VanticStudio"));
    EXPECT_EQ(applicationFolder(4, false), below(u"Documents/ZARN/VanticStudio"));
    EXPECT_EQ(documentsFolder(false), below(u"Documents/ZARN/VanticStudio"));
    // Three calls have named paths below Documents or .local by now, and still not even the
    // outermost Documents folder was made.
    EXPECT_FALSE(isFolder(below(u"Documents")));
    EXPECT_EQ(commonFolder(), below(u".cache/ZARN/VanticStudio"));
    EXPECT_TRUE(isFolder(below(u".cache/ZARN/VanticStudio")));

    // The message names GetCSIDL, although the caller used applicationFolder.
    for (int kind : {-1, 9}) {
        try {
            applicationFolder(kind, false);
            ADD_FAILURE() << kind;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), u"GetCSIDL(): Invalid path constant " + String::number(kind));
        }
    }
}

TEST_F(FoldersTest, OverridesReplaceRoamingAndDocumentsOnly)
{
    // An override replaces only the base folder; the maker and product parts are still added below
    // it.
    roamingOverride() = below(u"helpgen/AppData/Roaming");
    documentsOverride() = below(u"helpgen/Documents");
    // The override folder exists afterwards even when nothing is created.
    EXPECT_EQ(documentsFolder(false), below(u"helpgen/Documents/ZARN/VanticStudio"));
    EXPECT_TRUE(isFolder(below(u"helpgen/Documents")));
    EXPECT_FALSE(isFolder(below(u"helpgen/Documents/ZARN")));
    EXPECT_EQ(roamingFolder(), below(u"helpgen/AppData/Roaming/ZARN/VanticStudio"));
    EXPECT_TRUE(isFolder(below(u"helpgen/AppData/Roaming/ZARN/VanticStudio")));
    // Kinds 2 and 3 have no override and keep their usual places.
    EXPECT_EQ(applicationFolder(3, false), below(u".cache/ZARN/VanticStudio"));
    EXPECT_EQ(applicationFolder(2, false), below(u".local/share/ZARN/VanticStudio"));
}

TEST_F(FoldersTest, SubfoldersAreCreatedOnlyWhenAsked)
{
    const String screens = documentsSubfolder(u"Setups/Screens", false);
    EXPECT_EQ(screens, below(u"Documents/ZARN/VanticStudio/Setups/Screens"));
    EXPECT_FALSE(isFolder(below(u"Documents")));
    // Documents does not exist yet, so creating the subfolder has to make every missing folder
    // above it as well.
    EXPECT_EQ(documentsSubfolder(u"Setups/Screens", true), screens);
    EXPECT_TRUE(isFolder(screens));

    const String cache = commonSubfolder(u"cache", false);
    EXPECT_EQ(cache, below(u".cache/ZARN/VanticStudio/cache"));
    EXPECT_FALSE(isFolder(cache));
    EXPECT_TRUE(isFolder(commonSubfolder(u"cache", true)));

    // There is no flag here: the roaming subfolder is created by the call itself.
    const String log = roamingSubfolder(u"log");
    EXPECT_EQ(log, below(u".config/ZARN/VanticStudio/log"));
    EXPECT_TRUE(isFolder(log));
}

TEST_F(FoldersTest, ListFolderFilesMatchesPatterns)
{
    const fs::path logs = dir() / "log";
    fs::create_directories(logs / "old.log"); // a folder: never listed
    for (const char* name : {"b.log", "A.LOG", "c.txt", "d.log.bak"})
        std::ofstream(logs / name) << "x";
    const String folder = fromUtf8(logs.native());

    // Unlike findFiles, which appends, this call replaces what the list held, so "stale" must be
    // gone afterwards.
    std::vector<String> list = {u"stale"};
    EXPECT_TRUE(listFolderFiles(folder, u"*.log", list));
    EXPECT_EQ(list, (std::vector<String>{joinPath(folder, u"A.LOG"), joinPath(folder, u"b.log")}));

    // The space after the semicolon is not part of the pattern. The three matches are A.LOG, b.log
    // and c.txt; d.log.bak stays out because a pattern has to fit the whole name.
    EXPECT_TRUE(listFolderFiles(folder, u"*.txt; *.LOG", list));
    EXPECT_EQ(list.size(), 3u);

    // The folder was listed; nothing in it matched.
    EXPECT_TRUE(listFolderFiles(folder, u"*.none", list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(listFolderFiles(below(u"missing"), u"*", list));
}
