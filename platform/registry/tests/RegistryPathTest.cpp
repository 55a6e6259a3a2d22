// Path rules of the registry: key path normal form, joined paths, the
// installation identity's key and where each root's file lies.

#include <gtest/gtest.h>

#include "platform/registry/InstallIdentifier.h"
#include "platform/registry/Registry.h"
#include "platform/registry/XmlRegistryStore.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

// Checks the path rules with tables of inputs and expected results, then checks which file each
// registry root maps to under different environment settings. The table tests are pure string work
// and touch no store. The file tests hold a ScopedEnv for as long as they ask fileOf, and one of
// them changes the variable halfway, so fileOf has to follow the environment as it is at the call
// and not an answer kept from before.
struct PathCase {
    const char16_t* in;
    const char16_t* out;
};

class NormalizeKeyPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(NormalizeKeyPathTest, GivesNormalForm)
{
    EXPECT_EQ(toUtf8(Registry::normalizeKeyPath(GetParam().in)), toUtf8(String(GetParam().out)));
}

// The fifth row shows the rules together: the blanks and separators before "Software" all go, even
// the blank between two separators, "//" becomes one backslash and the last slash is dropped. A
// trailing blank stays, so "a " and "a" are different keys.
INSTANTIATE_TEST_SUITE_P(Registry, NormalizeKeyPathTest,
                         ::testing::Values(PathCase{u"a/b", u"a\\b"},
                                           PathCase{u"\\/\\//", u""},
                                           PathCase{u"a\\\\b\\", u"a\\b"},
                                           PathCase{u"a ", u"a "},
                                           PathCase{u"  \\ /Software//ZARN/", u"Software\\ZARN"},
                                           PathCase{u"a\\\\\\", u"a"},
                                           PathCase{u"", u""},
                                           // Only leading blanks go; inner ones are part of the name.
                                           PathCase{u" a b \\ c", u"a b \\ c"}));

struct JoinCase {
    const char16_t* base;
    const char16_t* sub;
    const char16_t* joined;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneBackslash)
{
    // With a non-empty base both parts come out in normal form: "/Software/ZARN" loses its leading
    // slash and the slash in "VanticStudio/version" turns into a backslash. An empty sub path adds
    // no trailing backslash.
    EXPECT_EQ(toUtf8(RegistryKey::joinPath(GetParam().base, GetParam().sub)), toUtf8(String(GetParam().joined)));
}

INSTANTIATE_TEST_SUITE_P(Registry, JoinPathTest,
                         ::testing::Values(
                             // An empty base leaves the sub path exactly as given.
                             JoinCase{u"", u"a//b\\\\c/", u"a//b\\\\c/"},
                             JoinCase{u"Software", u"\\x\\", u"Software\\x"},
                             JoinCase{u"Software", u"", u"Software"},
                             JoinCase{u"/Software/ZARN", u"VanticStudio/version", u"Software\\ZARN\\VanticStudio\\version"}));

TEST(InstallIdentifierPathTest, IsTheSubKeyInstallIdentifier)
{
    EXPECT_EQ(getInstallIdentifier(u"Software\\ZARN\\VanticStudio"), u"Software\\ZARN\\VanticStudio\\InstallIdentifier");
    // With an empty base the name stands alone, without a leading backslash.
    EXPECT_EQ(getInstallIdentifier(u""), u"InstallIdentifier");
}

TEST(RegistryFilesTest, UserRootsLieInTheConfigHome)
{
    test::ScopedEnv config("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(XmlRegistryStore::fileOf(HKEY_CURRENT_USER), u"/tmp/cfg/ZARN/registry/HKEY_CURRENT_USER.xml");
    EXPECT_EQ(XmlRegistryStore::fileOf(HKEY_CLASSES_ROOT), u"/tmp/cfg/ZARN/registry/HKEY_CLASSES_ROOT.xml");
    // The null root has no file, which shows as an empty path and not as an exception.
    EXPECT_EQ(XmlRegistryStore::fileOf(RegistryRoot::Null), u"");
    EXPECT_EQ(XmlRegistryStore::forRoot(HKEY_CURRENT_USER)->mode(), XmlRegistryStore::Mode::ReadWrite);
}

TEST(RegistryFilesTest, ConfigHomeDefaultsToDotConfig)
{
    // The cast gives the braced list one element type; a bare nullptr beside string literals would
    // not compile. Unset, empty and relative values must all lead to the same default.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        test::ScopedEnv home("HOME", "/home/someone");
        test::ScopedEnv config("XDG_CONFIG_HOME", value);
        EXPECT_EQ(XmlRegistryStore::fileOf(HKEY_CURRENT_USER),
                  u"/home/someone/.config/ZARN/registry/HKEY_CURRENT_USER.xml")
            << (value ? value : "(unset)");
    }
}

TEST(RegistryFilesTest, LocalMachineIsReadOnlyFromTheFirstConfigDirThatHasIt)
{
    test::TempDir dir("registry-paths");
    dir.put("second/ZARN/registry/HKEY_LOCAL_MACHINE.xml", "<registry/>");
    dir.put("third/ZARN/registry/HKEY_LOCAL_MACHINE.xml", "<registry/>");
    // The relative entry is passed over, "first" holds no file, and "second" wins over "third"
    // because the search stops at the first match.
    const std::string dirs = "relative:" + dir.file("first") + ":" + dir.file("second") + ":" + dir.file("third");
    test::ScopedEnv configDirs("XDG_CONFIG_DIRS", dirs.c_str());
    EXPECT_EQ(XmlRegistryStore::fileOf(HKEY_LOCAL_MACHINE), dir.at("second/ZARN/registry/HKEY_LOCAL_MACHINE.xml"));
    EXPECT_EQ(XmlRegistryStore::forRoot(HKEY_LOCAL_MACHINE)->mode(), XmlRegistryStore::Mode::ReadOnly);

    // None has it: the first folder's file, read as an empty root.
    const std::string bare = dir.file("first") + ":" + dir.file("fourth");
    test::ScopedEnv noFile("XDG_CONFIG_DIRS", bare.c_str());
    EXPECT_EQ(XmlRegistryStore::fileOf(HKEY_LOCAL_MACHINE), dir.at("first/ZARN/registry/HKEY_LOCAL_MACHINE.xml"));
}

TEST(RegistryFilesTest, ConfigDirsDefaultToEtcXdg)
{
    // The last value has only relative entries, so nothing usable is left and the default folder
    // applies as if the variable were unset.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative:also/relative"}) {
        test::ScopedEnv configDirs("XDG_CONFIG_DIRS", value);
        EXPECT_EQ(XmlRegistryStore::fileOf(HKEY_LOCAL_MACHINE), u"/etc/xdg/ZARN/registry/HKEY_LOCAL_MACHINE.xml")
            << (value ? value : "(unset)");
    }
}

} // namespace
} // namespace zarn
