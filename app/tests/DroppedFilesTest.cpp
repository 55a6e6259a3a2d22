/*
 * Checks the two functions behind dropping files on the window: classifyDroppedFile, which picks
 * an action from a path's extension, and droppedFileRefusal, which words the message for a file
 * that is not taken. The paths are plain text; the test creates no files for them.
 */
#include <gtest/gtest.h>

#include "frame/DroppedFiles.h"

namespace vantic::frame {
namespace {

struct DroppedFileCase {
    const char16_t* path;
    DroppedFileAction action;
};

class DroppedFileTableTest : public testing::TestWithParam<DroppedFileCase> {};

TEST_P(DroppedFileTableTest, TheExtensionDecides)
{
    // The path is converted to UTF-8 for the failure message, so that a failing row can be told
    // from the others.
    EXPECT_EQ(classifyDroppedFile(GetParam().path), GetParam().action) << zarn::toUtf8(zarn::String(GetParam().path));
}

// Setup extensions match in any of the letter cases tried here, such as ".zvs" and ".ZVS". An
// unknown extension is refused, while a name without one, like "README" or the empty path, is
// ignored.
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

TEST(DroppedFilesTest, TheRefusalNamesTheExtensionAndTheProgram)
{
    // The message quotes the extension with its dot, not the file's name or folder.
    EXPECT_EQ(droppedFileRefusal(u"/home/u/notes.txt", u"ZARN Vantic Studio"),
              u"You can't drop files of type '.txt' onto ZARN Vantic Studio");
}

} // namespace
} // namespace vantic::frame
