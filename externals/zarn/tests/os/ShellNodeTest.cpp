/*
 * Checks how a node is made from text, from an identifier list or by rebinding, and which names
 * and paths it then gives. The fixture's small tree supplies entries that exist, while names that
 * were never created exercise the failures. Sameness is judged with compare(), where 0 means the
 * same item, so paths spelt differently can be matched without comparing strings. Failing calls
 * are also checked for what they leave behind: output arguments keep their value, but a node that
 * is being rebound ends up empty.
 */
#include "zarn/os/ShellNode.h"

#include <gtest/gtest.h>

#include "zarn/base/SystemPath.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

using test::TempDir;

class ShellNodeTest : public ::testing::Test {
protected:
    ShellNodeTest()
    {
        // The folders are not made separately: dir and dir/sub come into being as parents of these
        // two files.
        temp_.put("dir/file.txt");
        temp_.put("dir/sub/inner");
    }

    String at(std::string_view name) const { return temp_.at(name); }

    TempDir temp_{"shellnode"};
};

TEST_F(ShellNodeTest, EmptyNodeHasNoNamesNoPathAndEqualsAnotherEmptyNode)
{
    // No argument, empty text and text of blanks alone must all end in the same state, so blanks
    // count as no text and not as a name that is missing.
    for (const ShellNode& node : {ShellNode(), ShellNode(String()), ShellNode(String(u"   "))}) {
        EXPECT_TRUE(node.absoluteIdList().isNull());
        EXPECT_FALSE(node.isBound());
        EXPECT_TRUE(node.displayName().empty());
        EXPECT_TRUE(node.nameInFolder().empty());
        EXPECT_TRUE(node.editName().empty());
        EXPECT_TRUE(node.addressBarName().empty());
        EXPECT_TRUE(node.path().empty());
        EXPECT_FALSE(node.isFile());
        EXPECT_FALSE(node.isDesktop());
        EXPECT_EQ(node.compare(ShellNode()), 0);
        // The desktop is a bound node and not an empty one, so "no item" and "the root" must stay
        // distinguishable.
        EXPECT_NE(node.compare(ShellNode::desktop()), 0);
    }
}

TEST_F(ShellNodeTest, PathTextsOfOneEntryCompareEqual)
{
    const ShellNode plain(at("dir/sub"));
    ASSERT_TRUE(plain.isBound());
    const String root = temp_.root();
    // Turns each slash into a backslash, the leading one too: /t/dir/sub becomes \t\dir\sub and
    // must still name the same entry.
    const String backslashed = [&] {
        String text = root + u"/dir/sub";
        for (char16_t& c : text)
            if (c == u'/')
                c = u'\\';
        return text;
    }();
    const std::vector<String> texts = {
        root + u"//dir///sub",
        root + u"/dir/sub/",
        root + u"/dir/./sub",
        root + u"/dir/sub/../sub",
        backslashed,
        u"  " + root + u"/dir/sub\n",
        fileUrlFromPath(root + u"/dir/sub"),
    };
    for (const String& text : texts) {
        const ShellNode node(text);
        EXPECT_EQ(node.compare(plain), 0) << toUtf8(text);
        EXPECT_EQ(node.path(), at("dir/sub")) << toUtf8(text);
    }
    EXPECT_NE(ShellNode(at("dir")).compare(plain), 0);
}

TEST_F(ShellNodeTest, ParsingEmptyTextSucceedsWithoutAListAndMissingEntriesFail)
{
    // The list already in the output makes a failed parse that touches it noticeable. Empty text
    // counts as success instead, and resets the output to the null list.
    Pidl out = Pidl::fromItems({"kept"});
    EXPECT_FALSE(parsePathToIdList(at("dir/missing"), out));
    EXPECT_EQ(out, Pidl::fromItems({"kept"}));
    EXPECT_FALSE(parsePathToIdList(u"relative/dir", out));
    EXPECT_EQ(out, Pidl::fromItems({"kept"}));
    EXPECT_TRUE(parsePathToIdList(String(), out));
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(parsePathToIdList(at("dir/file.txt"), out));
    EXPECT_EQ(ShellNode(out).path(), at("dir/file.txt"));
}

TEST_F(ShellNodeTest, NamesByFlags)
{
    const ShellNode file(at("dir/file.txt"));
    ASSERT_TRUE(file.isBound());
    struct Case {
        uint32_t flags;
        String expected;
    };
    // kForParsing alone gives the full path, but together with kInFolder it is cut to the last
    // component, so the flags have to be read in combination and not one by one.
    const Case cases[] = {
        {shgdn::kNormal, u"file.txt"},
        {shgdn::kInFolder, u"file.txt"},
        {shgdn::kForEditing, u"file.txt"},
        {shgdn::kForAddressBar, at("dir/file.txt")},
        {shgdn::kForParsing, at("dir/file.txt")},
        {shgdn::kForParsing | shgdn::kInFolder, u"file.txt"},
    };
    for (const Case& c : cases) {
        String out;
        EXPECT_TRUE(file.nameOf(c.flags, out)) << c.flags;
        EXPECT_EQ(out, c.expected) << c.flags;
        // The same name asked of the folder with the item's own list.
        String viaFolder;
        // withoutLast() drops the item's own identifier and leaves the folder's absolute list. The
        // identifier of a file system entry is its name, so the one-item list below can be written
        // by hand and must lead to the same file.
        const Pidl folder = file.absoluteIdList().withoutLast();
        const Pidl relative = Pidl::fromItems({"file.txt"});
        EXPECT_TRUE(ShellNode::nameOf(folder, relative.get(), c.flags, viaFolder)) << c.flags;
        EXPECT_EQ(viaFolder, c.expected) << c.flags;
    }
    EXPECT_EQ(file.editName(), u"file.txt");
    EXPECT_EQ(file.nameInFolder(), u"file.txt");
}

TEST_F(ShellNodeTest, NameOfLeavesOutAloneOnFailure)
{
    // The same string passes through three failing calls and is checked once after them, so a
    // write by any of the three shows.
    String out = u"before";
    EXPECT_FALSE(ShellNode().nameOf(shgdn::kNormal, out));
    EXPECT_FALSE(ShellNode::nameOf(Pidl(), nullptr, shgdn::kNormal, out));
    const Pidl folder = ShellNode(at("dir")).absoluteIdList();
    const Pidl missing = Pidl::fromItems({"missing", "deeper"});
    EXPECT_FALSE(ShellNode::nameOf(folder, missing.get(), shgdn::kNormal, out));
    EXPECT_EQ(out, u"before");
    // A null relative list asks for the folder's own name.
    EXPECT_TRUE(ShellNode::nameOf(folder, nullptr, shgdn::kNormal, out));
    EXPECT_EQ(out, u"dir");
}

TEST_F(ShellNodeTest, RebindingSetsClearsAndLeavesEmptyOnFailure)
{
    ShellNode node(at("dir"));
    ASSERT_TRUE(node.isBound());
    // The node is bound to a real folder first, so the failing call has something to lose: it must
    // end empty and not keep pointing at dir. This differs from parsePathToIdList, which keeps the
    // old value when it fails.
    EXPECT_FALSE(node.setFromAbsolute(ShellNode(at("dir")).absoluteIdList().withItem("missing").withItem("x")));
    EXPECT_TRUE(node.absoluteIdList().isNull());
    EXPECT_FALSE(node.isBound());

    EXPECT_TRUE(node.setFromAbsolute(ShellNode(at("dir/sub")).absoluteIdList()));
    EXPECT_EQ(node.path(), at("dir/sub"));

    EXPECT_TRUE(node.setDesktop());
    EXPECT_TRUE(node.isDesktop());
    EXPECT_TRUE(node.isBound());
    EXPECT_EQ(node.compare(ShellNode::desktop()), 0);

    node.clear();
    EXPECT_TRUE(node.absoluteIdList().isNull());
    EXPECT_FALSE(node.isBound());
    EXPECT_FALSE(node.isDesktop());
}

TEST_F(ShellNodeTest, IsFileOnlyForEntriesThatAreNoFolders)
{
    EXPECT_TRUE(ShellNode(at("dir/file.txt")).isFile());
    EXPECT_FALSE(ShellNode(at("dir/sub")).isFile());
    EXPECT_FALSE(ShellNode::desktop().isFile());
    // A missing entry is no folder either; the answer is false because its node is empty.
    EXPECT_FALSE(ShellNode(at("dir/missing")).isFile());
}

// A name that is not UTF-8 still names its item: the path keeps its bytes,
// reaches the item again and parses back to the same node.
TEST_F(ShellNodeTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    // Neither byte is valid UTF-8 here: E9 needs two continuation bytes but a space follows, and
    // FF never occurs in UTF-8. The space and the dot also end the hex escapes, which would
    // otherwise take in following hex digits.
    const std::string raw = "caf\xE9 \xFF.txt";
    temp_.put("dir/" + raw, "raw");
    const ShellNode folder(at("dir"));
    ShellNode node(folder.absolute());
    ASSERT_TRUE(node.isBound());
    // The identifier is made from the raw bytes without a detour through String, so the node is
    // reached independently of the text conversion checked below.
    node.bindTo(folder.absolute().withItem(raw));
    ASSERT_TRUE(node.isBound());
    EXPECT_EQ(node.systemPath(), temp_.file("dir/" + raw));
    EXPECT_TRUE(node.isFile());
    // The path text has to carry the bad bytes in a form that systemPath() turns back into the
    // same bytes. The displayed name may lose them to U+FFFD, so it must not be used to reach the
    // file.
    const String path = node.fileSystemPath();
    EXPECT_EQ(systemPath(path).value_or(""), temp_.file("dir/" + raw));
    EXPECT_EQ(ShellNode(path).compare(node), 0) << "the path parses back to the node";
    EXPECT_EQ(node.nameInFolder().find(u'\uFFFD') != String::npos, true) << "names shown replace what is not text";
    // The length is passed because the text would otherwise end at the NUL and be read as /tmp/a.
    // The eight characters are the six of /tmp/a, the NUL and the b.
    EXPECT_FALSE(ShellNode(String(u"/tmp/a\0b", 8)).isBound()) << "a NUL names nothing";
}

} // namespace
} // namespace zarn
