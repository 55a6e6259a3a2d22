/*
 * Checks positions in the shell's tree: how text, identifier lists, children and parents lead to
 * them, and how one folder can be reached through two branches. The fixture points HOME and
 * XDG_CONFIG_HOME into a temporary directory, so the documents place is home/Docs there and not
 * the user's own. Constructing from text gives a position below File System, while fromPath() puts
 * a text that lies inside documents below the documents place, and rebasedOn() makes the same move
 * for an existing position. Depth counts the steps down from the desktop, which has depth 0.
 */
#include "zarn/os/ShellPath.h"

#include <gtest/gtest.h>

#include "zarn/testing/TestSupport.h"
#include "zarn/os/Path.h"

namespace zarn {
namespace {

using test::ScopedEnv;
using test::TempDir;

// A home of its own whose Documents folder is "Docs".
class ShellPathTest : public ::testing::Test {
protected:
    ShellPathTest()
        : home_(temp_.file("home")), config_(temp_.file("config")), homeEnv_("HOME", home_.c_str()),
          configEnv_("XDG_CONFIG_HOME", config_.c_str())
    {
        // $HOME stands literally in the file and is expanded when the file is read, so the place
        // follows the HOME set by this fixture.
        temp_.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        temp_.put("home/Docs/Setups/a.zvs");
        temp_.put("home/other/b.zvs");
    }

    String at(std::string_view name) const { return temp_.at(name); }
    static std::vector<String> names(const std::vector<ShellPath>& paths)
    {
        std::vector<String> result;
        for (const ShellPath& p : paths)
            result.push_back(p.displayName());
        return result;
    }

    // The order of these members matters. They are initialised from top to bottom, so the
    // directory exists before the paths made from it, and the paths before the environment
    // variables that take their c_str(). They are destroyed in reverse, so the variables go first
    // and the directory last.
    TempDir temp_{"shellpath"};
    std::string home_, config_;
    ScopedEnv homeEnv_, configEnv_;
};

TEST_F(ShellPathTest, DesktopIsTheRootOfEveryWalk)
{
    const ShellPath desktop = ShellPath::desktop();
    EXPECT_TRUE(desktop.isDesktop());
    EXPECT_TRUE(desktop.isBound());
    EXPECT_EQ(desktop.getDepth(), 0);
    // The desktop has depth 0 but still one crumb, itself. Below it the crumbs leave the desktop
    // out, so there their number equals the depth.
    EXPECT_EQ(desktop.getBreadCrumbsReversed().size(), 1u);
    EXPECT_EQ(desktop.getDisplayPathAddressBar(), desktop.nameInFolder());
    EXPECT_FALSE(desktop.nameInFolder().empty());
    EXPECT_TRUE(desktop.fileSystemPath().empty());
    // The root is its own parent, so a loop that walks upwards has to stop at isDesktop() and
    // cannot wait for an empty parent.
    EXPECT_EQ(desktop.parent(), desktop);
}

TEST_F(ShellPathTest, PlacesLieDirectlyBelowTheDesktop)
{
    const ShellPath documents(ShellNode::documents());
    const ShellPath fileSystem = ShellPath::desktop().child(u"File System");
    ASSERT_TRUE(fileSystem.isBound());
    EXPECT_EQ(fileSystem, ShellPath(String(u"/")));
    EXPECT_EQ(fileSystem.fileSystemPath(), u"/");
    EXPECT_EQ(documents.fileSystemPath(), at("home/Docs"));
    EXPECT_EQ(ShellPath::desktop().child(u"Docs"), documents);
    for (const ShellPath& place : {documents, fileSystem}) {
        EXPECT_EQ(place.getDepth(), 1);
        EXPECT_EQ(place.getDisplayPathAddressBar(), place.nameInFolder());
        EXPECT_TRUE(place.parent().isDesktop());
    }
}

TEST_F(ShellPathTest, TextParsesIntoFileSystemPositions)
{
    const ShellPath setups(at("home/Docs/Setups"));
    ASSERT_TRUE(setups.isBound());
    EXPECT_EQ(setups.fileSystemPath(), at("home/Docs/Setups"));
    EXPECT_EQ(setups.displayName(), u"Setups");
    EXPECT_EQ(setups.addressBarName(), at("home/Docs/Setups"));
    EXPECT_FALSE(setups.isFile());
    EXPECT_TRUE(setups.child(u"a.zvs").isFile());
    EXPECT_EQ(setups.parent().fileSystemPath(), at("home/Docs"));
    EXPECT_EQ(ShellPath(at("home/Docs/./Setups/../Setups/")), setups);

    const std::vector<ShellPath> crumbs = setups.getBreadCrumbs();
    EXPECT_EQ(crumbs.front().displayName(), u"File System");
    EXPECT_EQ(crumbs.back(), setups);
    // For /t/home/Docs/Setups the crumbs are File System, t, home, Docs and Setups, which makes
    // five, and the depth is 5 as well.
    EXPECT_EQ(int(crumbs.size()), setups.getDepth());
    // File System stands for the root folder, and the path's own leading slash serves as the
    // separator after it, so the two texts join without another one.
    EXPECT_EQ(setups.getDisplayPathAddressBar(), u"File System" + at("home/Docs/Setups"));
}

TEST_F(ShellPathTest, WhatIsNotThereGivesEmptyPaths)
{
    // child() takes one plain name: ".." and a text with a slash in it find nothing, although
    // home/other/b.zvs exists.
    for (const ShellPath& p : {ShellPath(at("missing")), ShellPath(String(u"relative/path")), ShellPath(String()),
                               ShellPath(at("home")).child(u"nothing"), ShellPath(at("home")).child(u".."),
                               ShellPath(at("home")).child(u"other/b.zvs"), ShellPath::networkRoot()}) {
        EXPECT_FALSE(p.isBound());
        EXPECT_TRUE(p.displayName().empty());
        EXPECT_TRUE(p.fileSystemPath().empty());
        EXPECT_FALSE(p.isDesktop());
    }
    // An empty path still gives one crumb, so the number of crumbs does not tell whether a path is
    // bound.
    EXPECT_EQ(ShellPath(at("missing")).getBreadCrumbsReversed().size(), 1u);
}

TEST_F(ShellPathTest, TextsInsideDocumentsLieBelowTheDocumentsPlace)
{
    const ShellPath documents(ShellNode::documents());
    const std::vector<std::string> texts = {
        "home/Docs/Setups", "home/Docs/Setups/",
        "home/DOCS/Setups",  // no folder of that spelling: it can only mean Documents
    };
    for (const std::string& text : texts) {
        const ShellPath p = ShellPath::fromPath(at(text));
        // The two steps are desktop to documents and documents to Setups. Reached through File
        // System, the same folder would lie deeper, below each folder of the temporary path.
        EXPECT_EQ(p.getDepth(), 2) << text;
        EXPECT_EQ(p.parent(), documents) << text;
        EXPECT_EQ(p.fileSystemPath(), at("home/Docs/Setups")) << text;
        EXPECT_EQ(p.getDisplayPathAddressBar(), u"Docs/Setups") << text;
    }
    EXPECT_EQ(ShellPath::fromPath(u"  " + fileUrlFromPath(at("home/Docs")) + u" "), documents);
    EXPECT_EQ(ShellPath::fromPath(at("home/Docs")), documents);
}

TEST_F(ShellPathTest, TextsOutsideDocumentsAreParsedAsGiven)
{
    temp_.put("home/Docs2/c.zvs");
    temp_.put("home/docs/d.zvs");  // another folder, spelt like Documents in another case
    // Docs2 begins with the same letters as Docs, so whole components have to be compared and not
    // just a prefix. The last text starts inside documents but climbs out again:
    // home/Docs/Setups/../../other is home/other, so the dots must be resolved before the
    // decision.
    for (const char* text : {"home/other", "home/Docs2", "home/docs", "home/Docs/Setups/../../other"}) {
        const ShellPath p = ShellPath::fromPath(at(text));
        EXPECT_EQ(p, ShellPath(at(text))) << text;
        EXPECT_EQ(p.getBreadCrumbs().front().displayName(), u"File System") << text;
    }
}

TEST_F(ShellPathTest, RebasingFindsTheSameFolderThroughAnotherBranch)
{
    const ShellPath documents(ShellNode::documents());
    const ShellPath file(at("home/Docs/Setups/a.zvs"));
    // file was made from plain text and so lies below File System. Rebasing reaches the same file
    // as Setups and then a.zvs below the documents place, which is why two parent steps lead back
    // to documents.
    const ShellPath rebased = file.rebasedOn(documents);
    EXPECT_EQ(rebased, ShellPath::fromPath(at("home/Docs/Setups/a.zvs")));
    EXPECT_EQ(rebased.parent().parent(), documents);
    EXPECT_EQ(ShellPath(at("home/Docs")).rebasedOn(documents), documents);
    EXPECT_TRUE(ShellPath(at("home/other")).rebasedOn(documents).isEmpty());
    // The result is empty although the file does lie below the desktop in the tree: the desktop
    // has no file system path to rebase from.
    EXPECT_TRUE(file.rebasedOn(ShellPath::desktop()).isEmpty());
    EXPECT_EQ(file.expressUnder(documents), rebased);
    EXPECT_TRUE(ShellPath(at("home/other")).expressUnder(documents).isEmpty());
    EXPECT_EQ(rebased.path(), at("home/Docs/Setups/a.zvs"));
    EXPECT_EQ(rebased.editName(), u"a.zvs");
}

TEST_F(ShellPathTest, CopiesShareAndNewPositionsCompareByIdentifiers)
{
    const ShellPath a(at("home/other"));
    const ShellPath copy = a;
    // Comparing node addresses tells sharing from equality. A copy uses the very same node, while
    // refresh() makes a new one that still compares equal because the identifiers are the same.
    EXPECT_EQ(&copy.node(), &a.node());
    EXPECT_EQ(a.refresh(), a);
    EXPECT_NE(&a.refresh().node(), &a.node());
    EXPECT_EQ(ShellPath(a.toPidl()), a);
    EXPECT_FALSE(a == ShellPath(at("home")));
}

TEST_F(ShellPathTest, WalksStopAt255Levels)
{
    // The depth of the temporary directory differs between machines, so the chain is filled up
    // from there. With a root at depth 3 the loop adds 252 folders, and the last one lies at depth
    // 255.
    const int base = ShellPath(temp_.root()).getDepth();
    std::string chain;
    for (int i = base; i < ShellPath::kMaxDepth; ++i)
        chain += "d/";
    temp_.put(chain + "f");
    const ShellPath deepest(at(chain));
    EXPECT_EQ(deepest.getDepth(), 255);
    EXPECT_EQ(deepest.getBreadCrumbsReversed().size(), 255u);
    EXPECT_NO_THROW(deepest.getDisplayPathAddressBar());

    // The file lies one level below the deepest folder, at 256. It can still be bound; only the
    // walks up to the desktop refuse it, each throwing a text that names the method called.
    const ShellPath tooDeep = deepest.child(u"f");
    ASSERT_TRUE(tooDeep.isBound());
    EXPECT_EQ(test::thrownText([&] { tooDeep.getDepth(); }), "ShellPath::getDepth");
    EXPECT_EQ(test::thrownText([&] { tooDeep.getBreadCrumbsReversed(); }), "ShellPath::getBreadCrumbsReversed");
    EXPECT_EQ(test::thrownText([&] { tooDeep.getDisplayPathAddressBar(); }), "ShellPath::getDisplayPathAddressBar");
}

} // namespace
} // namespace zarn
