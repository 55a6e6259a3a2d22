// The firmware plug-ins found beside the host program: their names, the
// override file's host and folders, and which plug-in is the best for a display.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "simulator/host/SimPluginScanner.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace {

using simulator::SimPluginEntry;
using simulator::SimPluginScanner;
using zarn::String;

// For a file with `listed` false the remaining fields are placeholders: the loop moves on before
// it compares them.
struct NameCase {
    const char16_t* file;
    bool listed;
    const char16_t* name;
    const char* version;
    uint32_t model;
};

TEST(SimPluginScannerTest, FileNamesGiveNameVersionAndModel)
{
    // The parts are expected as read from the right: "Alpha.2-7.VX32X.so" gives model 32, version
    // "2-7" and the rest as the name, so "Two.Part.3_4.so" keeps the dot in its name. Without a
    // model part the model is 3; with a model part that holds no digits, as in "VXX", it is 0. A
    // file without a version is not listed.
    const NameCase cases[] = {
        {u"Alpha.2-7.VX32X.so", true, u"Alpha", "2-7", 32},
        {u"Alpha.2-7.so", true, u"Alpha", "2-7", 3},
        {u"Alpha.so", false, u"", "", 0},
        {u"Alpha.beta.so", false, u"", "", 0},
        {u"ZARN_DISPLAY.01x04.VX5X.so", true, u"ZARN_DISPLAY", "01x04", 5},
        {u"Alpha.1-0.VXX.so", true, u"Alpha", "1-0", 0},
        // "VX" alone is too short for a model part, and it is no version.
        {u"Alpha.1-0.VX.so", false, u"", "", 0},
        {u"Two.Part.3_4.so", true, u"Two.Part", "3_4", 3},
        // A model part that is no number skips the file, whatever the rest.
        {u"Alpha.1-0.VX3aX.so", false, u"", "", 0},
        {u"Alpha.1-0.VX-1X.so", false, u"", "", 0},
        {u"Alpha.1-0.VX99999999999X.so", false, u"", "", 0},
    };
    for (const NameCase& c : cases) {
        const String path = zarn::joinPath(u"/opt/sim", c.file);
        const std::optional<SimPluginEntry> entry = SimPluginScanner::parsePluginPath(path);
        // The assertion ends the whole test at the first mismatch, so the field checks below run
        // only on an entry that was both expected and found.
        ASSERT_EQ(entry.has_value(), c.listed) << zarn::toUtf8(path);
        if (!entry)
            continue;
        EXPECT_EQ(entry->name, String(c.name)) << zarn::toUtf8(path);
        EXPECT_EQ(entry->version.text(), c.version) << zarn::toUtf8(path);
        EXPECT_EQ(entry->modelNumber, c.model) << zarn::toUtf8(path);
        EXPECT_EQ(entry->path, path);
    }
}

// Each name has to be one that parsePluginPath() accepts, because the optional is dereferenced
// unchecked. The order of the names is kept, which the index in the cases below depends on.
std::vector<SimPluginEntry> entriesOf(std::initializer_list<const char16_t*> files)
{
    std::vector<SimPluginEntry> out;
    for (const char16_t* file : files)
        out.push_back(*SimPluginScanner::parsePluginPath(zarn::joinPath(u"/sim", file)));
    return out;
}

TEST(SimPluginScannerTest, BestIsHighestModelThenHighestVersionThenEarliest)
{
    struct Case {
        std::vector<SimPluginEntry> entries;
        size_t best;
    };
    // Model 32 beats 24 although its version 1-0 is below 1-2. Version parts compare as numbers,
    // so 1-10 beats 1-9, and the first part outweighs the second, so 2-0 beats 1-99. In the last
    // case Beta has no model part and counts as 3, which beats Alpha's 2. On a full tie the lower
    // index wins.
    const Case cases[] = {
        {entriesOf({u"Alpha.1-0.VX32X.so", u"Alpha.1-2.VX24X.so"}), 0},
        {entriesOf({u"Alpha.1-2.VX24X.so", u"Alpha.1-0.VX32X.so"}), 1},
        {entriesOf({u"Alpha.1-9.so", u"Alpha.1-10.so"}), 1},
        {entriesOf({u"Alpha.1-10.so", u"Alpha.1-9.so"}), 0},
        {entriesOf({u"Alpha.2-0.so", u"Alpha.1-99.so"}), 0},
        {entriesOf({u"Alpha.1-5.so", u"Beta.1-5.so"}), 0},
        {entriesOf({u"Alpha.1-5.VX2X.so", u"Beta.1-0.so"}), 1},
    };
    for (const Case& c : cases) {
        // The pointers refer to the case's own entries and are pushed in the same order, so the
        // returned index is valid for both lists.
        std::vector<const SimPluginEntry*> candidates;
        for (const SimPluginEntry& entry : c.entries)
            candidates.push_back(&entry);
        EXPECT_EQ(SimPluginScanner::bestEntry(candidates), c.best) << zarn::toUtf8(c.entries[c.best].path);
    }
    EXPECT_FALSE(SimPluginScanner::bestEntry({}));
}

class SimPluginScanFolderTest : public zarn::test::TempDirTest {
protected:
    SimPluginScanFolderTest() : TempDirTest("simplugins") {}
};

TEST_F(SimPluginScanFolderTest, ScansTheProgramsSimFolderForPluginsOnly)
{
    // Two of the seven files are expected. "VX2aX" has no valid model number, two files have the
    // wrong ending, "deeper" is not descended into, and the installation's folder is passed over
    // because the program has a sim folder.
    put("program/sim/Alpha.1-0.VX32X.so");
    put("program/sim/Alpha.1-2.VX24X.so");
    put("program/sim/Alpha.1-2.VX2aX.so");
    put("program/sim/readme.txt");
    put("program/sim/Alpha.1-0.dll");
    put("program/sim/deeper/Beta.1-0.so");
    put("installed/Gamma.1-0.so");
    SimPluginScanner scanner(at("program"), at("installed"));
    scanner.scan();
    EXPECT_EQ(scanner.hostPath(), at("program/sim/Trelmont"));
    ASSERT_EQ(scanner.folders(), std::vector<String>{at("program/sim")});
    std::vector<String> names;
    for (const SimPluginEntry& entry : scanner.entries())
        names.push_back(zarn::fileName(entry.path));
    // The order of a directory listing is up to the file system, so the names are sorted before
    // they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<String>{u"Alpha.1-0.VX32X.so", u"Alpha.1-2.VX24X.so"}));
}

TEST_F(SimPluginScanFolderTest, WithoutASimFolderTheInstallationsIsUsed)
{
    put("installed/Gamma.1-0.so");
    SimPluginScanner scanner(at("program"), at("installed"));
    scanner.scan();
    // No host file was put there, so hostPath() names where the host belongs and does not show
    // that it exists. In this fallback the plug-ins and the host are taken from the folder itself,
    // not from a sim folder below it.
    EXPECT_EQ(scanner.hostPath(), at("installed/Trelmont"));
    ASSERT_EQ(scanner.entries().size(), 1u);
    EXPECT_EQ(scanner.entries()[0].name, String(u"Gamma"));
}

TEST_F(SimPluginScanFolderTest, OverrideFileNamesTheHostAndMoreFolders)
{
    put("program/sim/Alpha.1-0.so");
    put("one/Beta.1-0.so");
    put("two/Gamma.1-0.so");
    // The override file lies beside the program, not in its sim folder. Its firmware folders are
    // added after the sim folder, while its host replaces the default one.
    put("program/simulator.override.xml", "<simulator><host>/opt/other/Trelmont</host><firmware>" + file("one") +
                                              "</firmware><firmware>" + file("two") + "</firmware></simulator>");
    SimPluginScanner scanner(at("program"), at("installed"));
    scanner.scan();
    EXPECT_EQ(scanner.hostPath(), String(u"/opt/other/Trelmont"));
    EXPECT_EQ(scanner.folders(), (std::vector<String>{at("program/sim"), at("one"), at("two")}));
    ASSERT_EQ(scanner.entries().size(), 3u);
    // Each folder holds one plug-in, so the entries can be checked by index: they follow the order
    // of folders().
    EXPECT_EQ(scanner.entries()[0].name, String(u"Alpha"));
    EXPECT_EQ(scanner.entries()[1].name, String(u"Beta"));
    EXPECT_EQ(scanner.entries()[2].name, String(u"Gamma"));
}

TEST_F(SimPluginScanFolderTest, OverrideFilesWithoutTheRootOrDamagedKeepWhatWasRead)
{
    struct Case {
        std::string xml;
        size_t folders;
        bool hostReplaced;
    };
    // The count of 1 is the default folder alone. The second file lacks only its closing root tag,
    // yet neither its complete host nor its firmware element takes effect. The last file is whole
    // and adds one folder, which is counted although this test puts nothing in it.
    const Case cases[] = {
        {"<other><host>/x</host></other>", 1, false},
        {"<simulator><host>/x</host><firmware>" + file("one") + "</firmware>", 1, false},
        {"not xml", 1, false},
        {"<simulator><firmware>" + file("one") + "</firmware></simulator>", 2, false},
    };
    for (const Case& c : cases) {
        put("program/simulator.override.xml", c.xml);
        SimPluginScanner scanner(at("program"), at("installed"));
        scanner.scan();
        EXPECT_EQ(scanner.folders().size(), c.folders) << c.xml;
        EXPECT_EQ(scanner.hostPath() == String(u"/x"), c.hostReplaced) << c.xml;
    }
}

} // namespace
