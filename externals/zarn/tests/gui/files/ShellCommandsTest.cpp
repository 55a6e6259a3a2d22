/*
 * Checks the entries offered by the shell menus and the file operations behind them: pasting,
 * renaming, creating folders, trashing and opening. The menu tests compare returned entry lists.
 * The fixture tests build a small tree with put(), run an operation on it and read the tree back.
 * A refused operation gives false or an empty String and adds its message to a problems vector;
 * the calls append to that vector, so a test that reuses it counts the messages of earlier calls
 * too.
 */
#include "zarn/gui/wx/files/ShellCommands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "zarn/os/Shell.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using gui::wx::ClipboardFileList;

// Reduces a menu to its ids in order, so that one comparison covers which entries exist, their
// order and the separators, which have id 0.
std::vector<int> idsOf(const std::vector<ShellMenuEntry>& entries)
{
    std::vector<int> ids;
    for (const ShellMenuEntry& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

// Gives the state of the first entry with this id. A missing id is recorded as a failure, because
// the false returned with it would otherwise pass for a greyed entry.
bool enabledOf(const std::vector<ShellMenuEntry>& entries, int id)
{
    for (const ShellMenuEntry& entry : entries)
        if (entry.id == id)
            return entry.enabled;
    ADD_FAILURE() << "no entry " << id;
    return false;
}

TEST(ShellMenuEntriesTest, ItemsMenuOffersRenameForOneItemWithAHandlerOnly)
{
    using namespace shellcmd;
    // Leaving out Rename takes away that one id; both separators stay, each still between two
    // groups of commands.
    const std::vector<int> withRename = {kOpen, kShowInFolder, 0, kRename, kCopy, kCut, 0, kMoveToTrash};
    const std::vector<int> withoutRename = {kOpen, kShowInFolder, 0, kCopy, kCut, 0, kMoveToTrash};
    struct Case {
        std::size_t count;
        bool canRename;
        std::vector<int> expected;
    };
    // No items give an empty menu even when renaming is possible. With two items Rename is gone
    // although canRename is true: it needs both a count of one and the flag.
    const Case cases[] = {
        {0, true, {}},
        {1, true, withRename},
        {1, false, withoutRename},
        {2, true, withoutRename},
        {5, false, withoutRename},
    };
    for (const Case& c : cases) {
        const std::vector<ShellMenuEntry> entries = shellItemsMenuEntries(c.count, c.canRename);
        EXPECT_EQ(idsOf(entries), c.expected) << c.count << " " << c.canRename;
        for (const ShellMenuEntry& entry : entries) {
            EXPECT_TRUE(entry.enabled);
            // The id and the label must agree on what a separator is: id 0 goes with an empty
            // text, any other id with a non-empty one.
            EXPECT_EQ(entry.id == 0, entry.label.empty());
            EXPECT_LE(entry.id, MENU_ID_LAST_SHELL);
        }
    }
    const std::vector<ShellMenuEntry> labels = shellItemsMenuEntries(1, true);
    std::vector<String> texts;
    for (const ShellMenuEntry& entry : labels)
        texts.push_back(entry.label);
    EXPECT_EQ(texts, (std::vector<String>{u"Open", u"Show in Folder", u"", u"Rename", u"Copy", u"Cut", u"",
                                          u"Move to Trash"}));
}

TEST(ShellMenuEntriesTest, BackgroundMenuGreysPasteAsTheEffectsSay)
{
    struct Case {
        unsigned effects;
        bool paste;
        bool pasteShortcut;
    };
    // Copy or move alone is enough for Paste, while Paste Shortcut looks at the link effect: kLink
    // by itself gives false for the first and true for the second.
    const Case cases[] = {
        {0, false, false},
        {pasteeffect::kCopy, true, false},
        {pasteeffect::kMove, true, false},
        {pasteeffect::kLink, false, true},
        {pasteeffect::kCopy | pasteeffect::kMove | pasteeffect::kLink, true, true},
    };
    for (const Case& c : cases) {
        // Greyed entries stay in the menu, so the six ids are the same for every effects value and
        // just the enabled flags differ.
        const std::vector<ShellMenuEntry> entries = shellBackgroundMenuEntries(c.effects, true);
        EXPECT_EQ(idsOf(entries), (std::vector<int>{MENU_ID_PASTE, MENU_ID_PASTE_SHORTCUT, 0, shellcmd::kNewFolder, 0,
                                                    MENU_ID_PROPERTIES}));
        EXPECT_EQ(enabledOf(entries, MENU_ID_PASTE), c.paste) << c.effects;
        EXPECT_EQ(enabledOf(entries, MENU_ID_PASTE_SHORTCUT), c.pasteShortcut) << c.effects;
        EXPECT_EQ(entries[0].label, u"Paste");
        EXPECT_EQ(entries[1].label, u"Paste Shortcut");
        EXPECT_EQ(entries[5].label, u"Open in File Manager");
    }
    // With the second argument false the menu shrinks from six entries to the two paste ones; the
    // separators go with the commands they divided.
    EXPECT_EQ(idsOf(shellBackgroundMenuEntries(0, false)), (std::vector<int>{MENU_ID_PASTE, MENU_ID_PASTE_SHORTCUT}));
}

// Works on real files under dir(). put() and get() write and read them by relative name, file()
// gives the full path as bytes and at() gives it as a String.
class ShellCommandsTest : public test::TempDirTest {
protected:
    ShellCommandsTest() : TempDirTest("shellcommands") {}

    // Looks at the entry itself and not at what a link points to, so a dangling link counts as
    // present. The error code keeps a failed lookup from throwing; it then counts as absent.
    bool exists(std::string_view name) const
    {
        std::error_code ec;
        return fs::exists(fs::symlink_status(dir() / name, ec));
    }
    // Builds the list in memory, so these tests don't touch the desktop clipboard. The names are
    // relative to the temporary folder and need not exist, which the case of the vanished source
    // relies on.
    ClipboardFileList clipboard(std::initializer_list<std::string_view> names, bool cut = false) const
    {
        ClipboardFileList list;
        for (std::string_view name : names)
            list.paths.push_back(file(name));
        list.cut = cut;
        return list;
    }
    static std::string joined(const std::vector<String>& problems)
    {
        std::string text;
        for (const String& problem : problems)
            text += toUtf8(problem) + "\n";
        return text;
    }
};

TEST_F(ShellCommandsTest, PasteEffectsNeedFilesAndAFolder)
{
    put("src/a.txt");
    // The file is a placeholder: putting it there is what makes the folder dest exist.
    put("dest/keep");
    const unsigned all = pasteeffect::kCopy | pasteeffect::kMove | pasteeffect::kLink;
    EXPECT_EQ(pasteEffects(ClipboardFileList{}, at("dest")), 0u);
    EXPECT_EQ(pasteEffects(clipboard({"src/a.txt"}), at("dest")), all);
    // The cut flag doesn't narrow the effects: a cut can still be pasted as a link.
    EXPECT_EQ(pasteEffects(clipboard({"src/a.txt"}, true), at("dest")), all);
    // A missing folder, a plain file and an empty path are no paste targets, so each gives 0
    // although the clipboard holds a file.
    EXPECT_EQ(pasteEffects(clipboard({"src/a.txt"}), at("missing")), 0u);
    EXPECT_EQ(pasteEffects(clipboard({"src/a.txt"}), at("src/a.txt")), 0u);
    EXPECT_EQ(pasteEffects(clipboard({"src/a.txt"}), String()), 0u);
}

TEST_F(ShellCommandsTest, PasteCopiesAndACutMoves)
{
    put("src/a.txt", "a");
    put("src/folder/inner.txt", "inner");
    put("dest/keep");
    std::vector<String> problems;
    // Starts as true, so the check below fails unless a copy really writes false into it.
    bool moved = true;
    EXPECT_TRUE(pasteShellItems(clipboard({"src/a.txt", "src/folder"}), at("dest"), false, problems, &moved));
    EXPECT_TRUE(problems.empty()) << joined(problems);
    EXPECT_FALSE(moved);
    EXPECT_EQ(get("dest/a.txt"), "a");
    EXPECT_EQ(get("dest/folder/inner.txt"), "inner");
    EXPECT_TRUE(exists("src/a.txt"));

    put("other/b.txt", "b");
    // The same list type with the cut flag set: now the source must disappear and moved must turn
    // from false to true.
    EXPECT_TRUE(pasteShellItems(clipboard({"other/b.txt"}, true), at("dest"), false, problems, &moved));
    EXPECT_TRUE(moved);
    EXPECT_EQ(get("dest/b.txt"), "b");
    EXPECT_FALSE(exists("other/b.txt"));
}

TEST_F(ShellCommandsTest, APastedNameThatIsNotUtf8KeepsItsBytes)
{
    // 0xE9 opens a three-byte sequence in UTF-8 and a dot can't continue it, so this name has no
    // exact form as text. The pasted file must carry the same bytes, which a detour through String
    // could change.
    const std::string raw = "caf\xE9.txt";
    put("src/" + raw, "raw");
    put("dest/keep");
    std::vector<String> problems;
    bool moved = false;
    EXPECT_TRUE(pasteShellItems(clipboard({"src/" + raw}, true), at("dest"), false, problems, &moved))
        << joined(problems);
    EXPECT_TRUE(moved);
    EXPECT_EQ(get("dest/" + raw), "raw");
    EXPECT_FALSE(exists("src/" + raw));
}

TEST_F(ShellCommandsTest, PasteShortcutMakesSymbolicLinks)
{
    put("src/a.txt", "a");
    put("dest/keep");
    std::vector<String> problems;
    bool moved = true;
    // A cut pasted as links moves nothing.
    EXPECT_TRUE(pasteShellItems(clipboard({"src/a.txt"}, true), at("dest"), true, problems, &moved));
    EXPECT_FALSE(moved);
    EXPECT_TRUE(fs::is_symlink(dir() / "dest/a.txt"));
    // The link holds the full path of the source, not a path relative to dest.
    EXPECT_EQ(fs::read_symlink(dir() / "dest/a.txt"), dir() / "src/a.txt");
    EXPECT_TRUE(exists("src/a.txt"));
}

TEST_F(ShellCommandsTest, PasteRefusesWhatWouldReplaceOrRecurse)
{
    put("src/a.txt", "new");
    put("dest/a.txt", "old");
    put("tree/sub/x");
    put("raw/keep");
    struct Case {
        const char* name;
        ClipboardFileList list;
        std::string folder;
        bool asLinks;
        std::string named;  // what the message must name
    };
    ClipboardFileList nonUtf8;
    // The byte 0xFF can't occur in UTF-8, and no such file is created. The message is searched
    // just for the readable part of the path, the folder raw.
    nonUtf8.paths.push_back(file("raw") + "/\xff");
    // Pasting tree into tree/sub would put the result inside its own source, so it must be refused
    // before anything is written. A name that is taken is refused for copies, cuts and links
    // alike.
    const Case cases[] = {
        {"existing target", clipboard({"src/a.txt"}), "dest", false, "a.txt"},
        {"existing target, cut", clipboard({"src/a.txt"}, true), "dest", false, "a.txt"},
        {"existing target, link", clipboard({"src/a.txt"}), "dest", true, "a.txt"},
        {"folder into itself", clipboard({"tree"}), "tree", false, file("tree")},
        {"folder into its sub-folder", clipboard({"tree"}, true), "tree/sub", false, file("tree")},
        {"source gone", clipboard({"src/gone.txt"}), "dest", false, file("src/gone.txt")},
        {"name that is no UTF-8", nonUtf8, "dest", false, file("raw")},
    };
    for (const Case& c : cases) {
        std::vector<String> problems;
        bool moved = true;
        EXPECT_FALSE(pasteShellItems(c.list, at(c.folder), c.asLinks, problems, &moved)) << c.name;
        EXPECT_FALSE(moved) << c.name;
        // One refused item gives exactly one message. It is an ASSERT because the next line reads
        // the first element.
        ASSERT_EQ(problems.size(), 1u) << c.name;
        EXPECT_NE(toUtf8(problems[0]).find(c.named), std::string::npos) << c.name << ": " << joined(problems);
    }
    // Checked once after the loop: all the refusals together must leave the old and new contents,
    // the tree and its sub-folder as they were.
    EXPECT_EQ(get("dest/a.txt"), "old");
    EXPECT_EQ(get("src/a.txt"), "new");
    EXPECT_TRUE(exists("tree/sub/x"));
    EXPECT_FALSE(exists("tree/tree"));
    EXPECT_FALSE(exists("tree/sub/tree"));
}

TEST_F(ShellCommandsTest, OneRefusalDoesNotStopTheOtherItems)
{
    put("src/a.txt", "new");
    put("src/b.txt", "b");
    put("dest/a.txt", "old");
    std::vector<String> problems;
    bool moved = true;
    // The result is false as soon as one item is refused, although b.txt did move. Both items are
    // tried, so the order of the list doesn't decide which of them arrive.
    EXPECT_FALSE(pasteShellItems(clipboard({"src/a.txt", "src/b.txt"}, true), at("dest"), false, problems, &moved));
    EXPECT_FALSE(moved);  // a.txt is still there: the clipboard keeps the cut
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(get("dest/b.txt"), "b");
    EXPECT_EQ(get("dest/a.txt"), "old");
    EXPECT_TRUE(exists("src/a.txt"));
}

TEST_F(ShellCommandsTest, NewFolderTakesTheFirstFreeNumber)
{
    put("f/keep");
    EXPECT_EQ(newFolderName(at("f")), u"New Folder");
    std::vector<String> problems;
    // The plain name comes first and the count then goes on with (2); there is no (1).
    EXPECT_EQ(createNewFolder(at("f"), problems), at("f/New Folder"));
    EXPECT_TRUE(fs::is_directory(dir() / "f/New Folder"));
    EXPECT_EQ(newFolderName(at("f")), u"New Folder (2)");
    put("f/New Folder (2)");  // a file takes the name too
    // The folder New Folder and the file New Folder (2) are both in the way, so the first free
    // number is 3.
    EXPECT_EQ(createNewFolder(at("f"), problems), at("f/New Folder (3)"));
    EXPECT_EQ(newFolderName(at("f")), u"New Folder (4)");
    EXPECT_TRUE(problems.empty()) << joined(problems);

    EXPECT_TRUE(createNewFolder(at("missing"), problems).empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(toUtf8(problems[0]).find(file("missing")), std::string::npos);
}

TEST_F(ShellCommandsTest, NewFolderInAReadOnlyFolderSaysWhy)
{
    put("ro/keep");
    ::chmod(file("ro").c_str(), 0500);
    // Root passes the permission check whatever the mode says, so the refusal can't be seen there.
    // For other users mode 0500 lets the folder be listed and entered but not written.
    if (::access(file("ro").c_str(), W_OK) == 0)
        GTEST_SKIP() << "the user can write any folder (root)";
    std::vector<String> problems;
    EXPECT_TRUE(createNewFolder(at("ro"), problems).empty());
    ::chmod(file("ro").c_str(), 0700);
    ASSERT_EQ(problems.size(), 1u);
    const std::string text = toUtf8(problems[0]);
    EXPECT_NE(text.find(file("ro/New Folder")), std::string::npos) << text;
    // Leaves out the first letter, so that both Access and access match.
    EXPECT_NE(text.find("ccess"), std::string::npos) << text;  // the system's reason
}

TEST_F(ShellCommandsTest, NamesWithSlashesOrDotsAreRefused)
{
    struct Case {
        const char16_t* name;
        bool refused;
    };
    // Just the exact names . and .. are refused for their dots; ..x is an ordinary name. An empty
    // name and any slash are refused too.
    const Case cases[] = {
        {u"ok.txt", false}, {u"with space", false}, {u"", true},  {u".", true},
        {u"..", true},      {u"a/b", true},         {u"/", true}, {u"..x", false},
    };
    // refuseItemName returns the reason as text, so an empty result means that the name is
    // accepted.
    for (const Case& c : cases)
        EXPECT_EQ(!refuseItemName(c.name).empty(), c.refused) << toUtf8(String(c.name));
}

TEST_F(ShellCommandsTest, RenameRefusesTakenAndBadNames)
{
    put("d/a.txt", "a");
    put("d/b.txt", "b");
    std::vector<String> problems;
    // The three refusals add their messages in call order, so the first belongs to the taken name
    // b.txt and the second to x/y.
    EXPECT_FALSE(renameShellItem(at("d/a.txt"), u"b.txt", problems));
    EXPECT_FALSE(renameShellItem(at("d/a.txt"), u"x/y", problems));
    EXPECT_FALSE(renameShellItem(at("d/a.txt"), u"..", problems));
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(toUtf8(problems[0]).find("a.txt"), std::string::npos);
    EXPECT_NE(toUtf8(problems[1]).find("x/y"), std::string::npos);
    EXPECT_EQ(get("d/b.txt"), "b");
    EXPECT_TRUE(renameShellItem(at("d/a.txt"), u"c.txt", problems));
    EXPECT_EQ(get("d/c.txt"), "a");
    EXPECT_FALSE(exists("d/a.txt"));
}

TEST_F(ShellCommandsTest, TrashAndOpenReportWhatFailed)
{
    // The desktop's trash lives in the folder Trash under XDG_DATA_HOME, so this keeps the user's
    // own trash out of the test and lets the result be read back.
    const test::ScopedEnv dataHome("XDG_DATA_HOME", file("data").c_str());
    std::vector<std::vector<std::string>> commands;
    // Stands in for starting real programs: it notes the command line and reports a failed start,
    // which makes opening fail without a window appearing.
    const ProcessRunner previous = setProcessRunner([&](const std::vector<std::string>& argv, bool) {
        commands.push_back(argv);
        return -1;  // nothing could be started
    });
    put("t/a.txt", "a");
    std::vector<String> problems;
    EXPECT_TRUE(trashShellItems({at("t/a.txt")}, problems));
    EXPECT_EQ(get("data/Trash/files/a.txt"), "a");
    // The first call moved the file away, so the second finds nothing to trash.
    EXPECT_FALSE(trashShellItems({at("t/a.txt")}, problems));
    EXPECT_FALSE(openShellItems({at("t/b.txt")}, problems));
    // Put back before the ASSERTs, which may leave the test early: the lambda refers to the local
    // commands and must not stay installed after it is gone.
    setProcessRunner(previous);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(toUtf8(problems[0]).find(file("t/a.txt")), std::string::npos);
    EXPECT_NE(toUtf8(problems[1]).find(file("t/b.txt")), std::string::npos);
    // A single command was noted, the one for opening; trashing went without the runner.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].front(), "xdg-open");
}

} // namespace
} // namespace zarn
