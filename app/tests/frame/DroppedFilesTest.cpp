/*
 * Checks what becomes of a file dropped on the program, in the order the calls build on each
 * other: resolveDroppedFile turns a dropped path into the path it stands for, and
 * classifyDroppedFile picks the action from that result. droppedFileProblem and droppedFileRefusal
 * supply the texts for a dead link and an unwanted type. The table cases feed in bare path
 * strings, while the shortcut cases need real links in a temporary directory.
 */
#include <gtest/gtest.h>

#include "frame/DroppedFiles.h"
#include "zarn/testing/TestSupport.h"

#include <filesystem>

namespace vantic::frame {
namespace {

struct DroppedFileCase {
    // Points at a string literal, so it stays valid while gtest holds the parameter until the test
    // runs.
    const char16_t* path;
    DroppedFileAction action;
};

class DroppedFileTableTest : public testing::TestWithParam<DroppedFileCase> {};

TEST_P(DroppedFileTableTest, TheExtensionDecides)
{
    EXPECT_EQ(classifyDroppedFile(GetParam().path), GetParam().action) << zarn::toUtf8(zarn::String(GetParam().path));
}

// gtest numbers the cases by position, /0 to /12, so a case inserted in the middle renumbers those
// after it. An unknown extension is refused, while a path with none is ignored.
INSTANTIATE_TEST_SUITE_P(
    Files, DroppedFileTableTest,
    testing::Values(DroppedFileCase{u"/s/race.zvs", DroppedFileAction::OpenSetup},
                    DroppedFileCase{u"/s/RACE.ZVS", DroppedFileAction::OpenSetup},
                    DroppedFileCase{u"/s/race.vx32", DroppedFileAction::OpenSetup},
                    DroppedFileCase{u"/s/race.VX32", DroppedFileAction::OpenSetup},
                    DroppedFileCase{u"/s/race.hmr", DroppedFileAction::OpenSetup},
                    DroppedFileCase{u"/s/race.Zvsp", DroppedFileAction::OpenSetup},
                    DroppedFileCase{u"/s/bus.dbc", DroppedFileAction::ImportDbc},
                    DroppedFileCase{u"/s/pack.zvsscreen", DroppedFileAction::ImportScreenPackage},
                    // Screen packages are taken only as written.
                    DroppedFileCase{u"/s/pack.ZVSSCREEN", DroppedFileAction::Refuse},
                    DroppedFileCase{u"/s/notes.txt", DroppedFileAction::Refuse},
                    DroppedFileCase{u"/s/link.lnk", DroppedFileAction::Refuse},
                    DroppedFileCase{u"/s/README", DroppedFileAction::Ignore},
                    DroppedFileCase{u"", DroppedFileAction::Ignore}));

// Shortcuts are followed before the type is decided: a link without an
// extension to a setup opens the setup, and one that leads nowhere says why.
TEST(DroppedFilesTest, ShortcutsAreFollowedToTheirTarget)
{
    zarn::test::TempDir dir("dropped-files");
    const zarn::String setup = dir.put("setups/race.zvs", "setup");
    const zarn::String notes = dir.put("notes.txt");
    const zarn::String plain = dir.put("README");
    // The relative target counts from the link's own directory, yet the resolved path must equal
    // the full one in setup.
    std::filesystem::create_symlink("setups/race.zvs", dir.dir() / "race");
    std::filesystem::create_symlink("notes.txt", dir.dir() / "first");
    // A link to a link: second leads to first and on to notes.txt, so stopping after one hop would
    // fail the case.
    std::filesystem::create_symlink(dir.dir() / "first", dir.dir() / "second");
    // create_symlink does not require its target to exist.
    std::filesystem::create_symlink("gone.zvs", dir.dir() / "broken");
    dir.put("race.desktop", "[Desktop Entry]\nType=Link\nName=race\nURL=file://" + zarn::toUtf8(setup) + "\n");
    struct Case {
        const char* name;
        // For a link that leads nowhere this is the link's own path.
        zarn::String resolved;
        DroppedFileAction action;
        bool problem;
    };
    const Case cases[] = {
        {"race", setup, DroppedFileAction::OpenSetup, false},
        {"second", notes, DroppedFileAction::Refuse, false},
        {"race.desktop", setup, DroppedFileAction::OpenSetup, false},
        {"broken", dir.at("broken"), DroppedFileAction::Ignore, true},
        {"README", plain, DroppedFileAction::Ignore, false},
        {"missing", dir.at("missing"), DroppedFileAction::Ignore, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zarn::String resolved = resolveDroppedFile(dir.at(c.name));
        EXPECT_EQ(resolved, c.resolved) << zarn::toUtf8(resolved);
        EXPECT_EQ(classifyDroppedFile(resolved), c.action);
        // Asked about the resolved path, so a broken link can be explained only because resolving
        // hands back the link itself. A plain missing file gives no text.
        EXPECT_EQ(droppedFileProblem(resolved).empty(), !c.problem) << zarn::toUtf8(droppedFileProblem(resolved));
    }
    // The message quotes the target as the link stores it, relative, not as a full path.
    EXPECT_EQ(droppedFileProblem(dir.at("broken")),
              u"\"" + dir.at("broken") + u"\" cannot be opened: the file it links to, \"gone.zvs\", does not exist.");
}

TEST(DroppedFilesTest, TheRefusalNamesTheExtensionAndTheProgram)
{
    EXPECT_EQ(droppedFileRefusal(u"/home/u/notes.txt", u"ZARN Vantic Studio"),
              u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
}

} // namespace
} // namespace vantic::frame
