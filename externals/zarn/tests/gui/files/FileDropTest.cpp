/*
 * Builds small trees in a temporary directory and drops files from them, first as a plan that only
 * splits the dropped paths into moves and refusals, then for real, where the files move on disk
 * and the refused ones come back with their reasons. Paths given to put, get, at and exists are
 * relative to that directory, so a case never depends on what else the disk holds. The last test
 * needs no files: it joins refusals built by hand into the text for the user.
 */
#include "zarn/gui/wx/files/FileDrop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class FileDropTest : public test::TempDirTest {
protected:
    FileDropTest() : TempDirTest("zarn-filedrop") {}
    bool exists(const std::string& name) const { return std::filesystem::exists(dir() / name); }
};

// Every dropped item is looked at, not only the first.
TEST_F(FileDropTest, ItemsAlreadyThereOrHoldingTheTargetAreLeftOutEachWithItsReason)
{
    put("t/here.txt");
    put("t/inner/deep.txt");
    put("elsewhere/a.txt");
    put("elsewhere/b.txt");
    put("elsewhere/clash.txt", "new");
    put("t/clash.txt", "old");

    struct Case {
        const char* name;
        std::vector<String> dropped;
        String target;
        std::vector<String> moves;
        std::vector<String> leftOut;
    };
    // Both result lists keep the order of the drop. With t/inner as the target, t is left out
    // because it would end up inside itself, while elsewhere/a.txt still moves.
    const std::vector<Case> cases = {
        {"only files already there", {at("t/here.txt")}, at("t"), {}, {at("t/here.txt")}},
        {"mixed: the first already there", {at("t/here.txt"), at("elsewhere/a.txt")}, at("t"),
         {at("elsewhere/a.txt")}, {at("t/here.txt")}},
        {"the target itself", {at("t")}, at("t"), {}, {at("t")}},
        {"an ancestor of the target", {at("elsewhere/a.txt"), at("t")}, at("t/inner"), {at("elsewhere/a.txt")},
         {at("t")}},
        {"all free", {at("elsewhere/a.txt"), at("elsewhere/b.txt")}, at("t"),
         {at("elsewhere/a.txt"), at("elsewhere/b.txt")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileDropPlan plan = planFileDrop(c.target, c.dropped);
        EXPECT_EQ(plan.moves, c.moves);
        std::vector<String> leftOut;
        for (const ShellTransferRefusal& item : plan.leftOut) {
            leftOut.push_back(item.source);
            EXPECT_NE(item.reason.find(fileName(item.source)), String::npos) << "the reason names the item";
        }
        EXPECT_EQ(leftOut, c.leftOut);
    }
}

TEST_F(FileDropTest, TheDropMovesWhatIsFreeAndNeverReplaces)
{
    put("src/a.txt", "a");
    put("src/clash.txt", "new");
    put("src/dir/x.txt", "x");
    put("t/clash.txt", "old");
    put("t/dir/kept.txt", "k");

    // Of the three items only a.txt is free. The target already has a clash.txt and a folder dir,
    // and the folder is neither merged nor replaced.
    const auto refused = dropFilesInto(at("t"), {at("src/a.txt"), at("src/clash.txt"), at("src/dir")});
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].source, at("src/clash.txt"));
    EXPECT_EQ(toUtf8(refused[0].reason), "\"clash.txt\" already exists in \"t\".");
    EXPECT_EQ(refused[1].source, at("src/dir"));
    EXPECT_EQ(get("t/a.txt"), "a");
    EXPECT_EQ(get("t/clash.txt"), "old");
    EXPECT_EQ(get("src/clash.txt"), "new");
    EXPECT_FALSE(exists("t/dir/dir")) << "a same-named folder is not taken in";
    EXPECT_EQ(get("t/dir/kept.txt"), "k");

    // A single item goes in under its own name as well.
    put("src/one.txt", "1");
    // An empty result is the sign of success: nothing was refused.
    EXPECT_TRUE(dropFilesInto(at("t/dir"), {at("src/one.txt")}).empty());
    EXPECT_EQ(get("t/dir/one.txt"), "1");
}

TEST(FileDropTextTest, AFewReasonsThenHowManyMore)
{
    std::vector<ShellTransferRefusal> refused;
    EXPECT_EQ(fileDropRefusalText(refused), u"");
    // Seven reasons against a limit of five lines: 0 to 4 are written out, and 7 - 5 = 2 are only
    // counted.
    for (int i = 0; i < 7; ++i)
        refused.push_back({u"/x", fromUtf8("reason " + std::to_string(i))});
    EXPECT_EQ(toUtf8(fileDropRefusalText(refused)),
              "reason 0\nreason 1\nreason 2\nreason 3\nreason 4\n2 more items were not moved either.");
}

} // namespace
