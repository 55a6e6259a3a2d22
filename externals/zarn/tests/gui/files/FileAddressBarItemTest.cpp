/*
 * Tests how the address bar turns a request into folder items, and how those items are sorted and
 * shown in its models. A request with byFolder gives the drop-down, one with byText the
 * suggestions for typed text, and one with neither a menu of sub-folders. The fixture builds a
 * small folder tree in a temporary directory and points HOME and XDG_CONFIG_HOME into it, so the
 * Documents place does not depend on the user's own settings. Further tests cover cancelling, use
 * of one item from two threads, and the indentation of rows.
 */
#include "zarn/gui/wx/files/FileAddressBarItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "zarn/gui/wx/files/FileAddressBarModels.h"
#include "zarn/os/ShellNode.h"
#include "zarn/testing/TestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

namespace fs = std::filesystem;

// A home whose Documents folder is "Docs", and a folder F among siblings:
//   top/{a, C, F, g, .hidden, file.txt}, top/F/{x, Y, .dot, note.txt}
class FileAddressBarListingTest : public ::testing::Test {
protected:
    FileAddressBarListingTest()
        : home_(temp_.file("home")), config_(temp_.file("config")), homeEnv_("HOME", home_.c_str()),
          configEnv_("XDG_CONFIG_HOME", config_.c_str())
    {
        // The Documents folder is looked up through this file, found by way of XDG_CONFIG_HOME. It
        // is called Docs so that a lookup assuming the usual name would fail the tests.
        temp_.put("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        for (const char* folder : {"home/Docs", "top/a", "top/C", "top/g", "top/.hidden", "top/F/x", "top/F/Y",
                                   "top/F/.dot"})
            fs::create_directories(temp_.dir() / folder);
        temp_.put("top/file.txt");
        temp_.put("top/F/note.txt");
    }

    String at(std::string_view name) const { return temp_.at(name); }
    // The path is turned into a pidl at the time of the call, so a test that deletes a folder has
    // to call this first.
    Pidl pidlOf(std::string_view name) const { return ShellPath(at(name)).toPidl(); }
    static std::vector<String> texts(const FileAddressBarItems& items)
    {
        std::vector<String> result;
        for (const FileAddressBarItemPtr& item : items)
            result.push_back(item->shellPath().addressBarName());
        return result;
    }
    static std::vector<String> sorted(std::vector<String> list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }
    static FileAddressBarItems list(FileAddressBarRequest request)
    {
        FileAddressBarItems out;
        // The listing returns true unless it is cancelled, so an empty result also passes here.
        EXPECT_TRUE(listAddressBarItems(request, out));
        return out;
    }
    static FileAddressBarRequest textRequest(const String& text)
    {
        FileAddressBarRequest request;
        request.text = text;
        request.byText = true;
        return request;
    }

    // Members are initialised in the order declared here: home_ and config_ are made from temp_,
    // and the two environment guards then take pointers into those strings. Moving the guards up
    // would hand them strings not yet built.
    test::TempDir temp_{"addressbar"};
    std::string home_, config_;
    test::ScopedEnv homeEnv_, configEnv_;
};

TEST_F(FileAddressBarListingTest, DropDownListsPlacesAncestorsSiblingsAndChildrenInOrder)
{
    FileAddressBarRequest request;
    request.pidl = pidlOf("top/F");
    request.byFolder = true;
    const FileAddressBarItems items = list(request);

    const ShellPath parent(at("top"));
    // The places come first, then the desktop and the crumbs of the parent folder. These are asked
    // from ShellPath, because the number of folders above the temporary directory differs between
    // machines.
    std::vector<String> expected = {u"/", at("home/Docs"), ShellPath::desktop().addressBarName()};
    for (const ShellPath& crumb : parent.getBreadCrumbs())
        expected.push_back(crumb.addressBarName());
    // Siblings are in order without regard to case, where plain byte order would put C and F
    // before a. The children of F follow it directly, ahead of its sibling g. Hidden folders and
    // files are left out.
    for (const char* name : {"top/a", "top/C", "top/F", "top/F/x", "top/F/Y", "top/g"})
        expected.push_back(at(name));
    EXPECT_EQ(texts(items), expected);

    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0]->depth(), 0);
    // Docs lies several folders down and still has depth 0, so a place is shown without
    // indentation whatever its path.
    EXPECT_EQ(items[1]->depth(), 0);
    EXPECT_TRUE(items[2]->shellPath().isDesktop());
    EXPECT_EQ(items[2]->depth(), 0);
    const int depthOfF = ShellPath(at("top/F")).getDepth();
    EXPECT_EQ(items[items.size() - 3]->depth(), depthOfF + 1);  // Y, one level deeper
    EXPECT_EQ(items.back()->depth(), depthOfF);                 // g, a sibling
}

TEST_F(FileAddressBarListingTest, DropDownOfTheDesktopListsItsPlacesAfterIt)
{
    FileAddressBarRequest request;
    request.pidl = ShellPath::desktop().toPidl();
    request.byFolder = true;
    // Docs and the root appear twice: first as places ahead of the desktop, then as the desktop's
    // own children, where Documents comes before the root.
    const std::vector<String> expected = {u"/", at("home/Docs"), ShellPath::desktop().addressBarName(),
                                          at("home/Docs"), u"/"};
    EXPECT_EQ(texts(list(request)), expected);
}

TEST_F(FileAddressBarListingTest, WithoutADocumentsFolderThereIsNoDocumentsPlace)
{
    fs::remove_all(temp_.dir() / "home" / "Docs");
    FileAddressBarRequest request;
    request.pidl = ShellPath::desktop().toPidl();
    request.byFolder = true;
    // With Docs gone from disk its entry in user-dirs.dirs remains, so the listing has to check
    // that the folder exists. The drop-down, the root menu and the empty suggestion text are each
    // tried.
    EXPECT_EQ(texts(list(request)), (std::vector<String>{u"/", ShellPath::desktop().addressBarName(), u"/"}));
    EXPECT_EQ(texts(list(FileAddressBarRequest())), std::vector<String>{u"/"});
    EXPECT_EQ(texts(list(textRequest(u""))).front(), u"/");
}

TEST_F(FileAddressBarListingTest, DropDownOfAFolderThatIsGoneListsNothing)
{
    FileAddressBarRequest request;
    // Made while the folder still exists; the listing then meets a pidl whose target is gone. That
    // counts as an empty success, not as a failure.
    request.pidl = pidlOf("top/F/x");
    request.byFolder = true;
    fs::remove_all(temp_.dir() / "top" / "F");
    EXPECT_TRUE(list(request).empty());
}

TEST_F(FileAddressBarListingTest, SuggestionsForTypedText)
{
    struct Case {
        String text;
        std::vector<String> folders;
    };
    // Typed text is trimmed, and an existing folder gives its own sub-folders with or without a
    // slash at the end. Otherwise the parent's sub-folders are given unfiltered: "top/F/n" yields
    // x and Y though neither begins with n. An existing file gives nothing, and neither does a
    // path whose parent is missing.
    const std::vector<Case> cases = {
        {at("top/F"), {at("top/F/x"), at("top/F/Y")}},
        {u"  " + at("top/F") + u"\t", {at("top/F/x"), at("top/F/Y")}},
        {at("top/F/"), {at("top/F/x"), at("top/F/Y")}},
        // A name not yet complete: its folder's sub-folders.
        {at("top/F/n"), {at("top/F/x"), at("top/F/Y")}},
        {at("top/Fo"), {at("top/a"), at("top/C"), at("top/F"), at("top/g")}},
        {at("top/file.txt"), {}},
        {at("nowhere/either"), {}},
        {u"relative", {}},
        // Servers of a network there is not.
        {u"\\\\server", {}},
        {u"//server", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.text));
        // Both sides are sorted, so this checks which folders are listed and not their order.
        EXPECT_EQ(sorted(texts(list(textRequest(c.text)))), sorted(c.folders));
    }
}

TEST_F(FileAddressBarListingTest, EmptySuggestionTextListsThePlacesThenTheFileSystem)
{
    // Blanks alone are trimmed away and count as empty text.
    const FileAddressBarItems items = list(textRequest(u"   "));
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0]->pathText(), at("home/Docs"));
    EXPECT_EQ(items[1]->pathText(), u"/");
    FileAddressBarItems root;
    listSubFolders(ShellPath(String(u"/")).toPidl(), root);
    // What lies in the real root differs between machines, so the expected count comes from
    // listing it here: two places plus its sub-folders.
    EXPECT_EQ(items.size(), 2 + root.size());
    for (size_t i = 2; i < items.size(); ++i)
        EXPECT_EQ(items[i]->shellPath().parent().fileSystemPath(), u"/");
}

TEST_F(FileAddressBarListingTest, MenuListsSubFoldersAndTheRootMenuHoldsDocumentsOnce)
{
    FileAddressBarRequest request;
    request.pidl = pidlOf("top");
    EXPECT_EQ(sorted(texts(list(request))), sorted({at("top/a"), at("top/C"), at("top/F"), at("top/g")}));
    EXPECT_EQ(texts(list(FileAddressBarRequest())), (std::vector<String>{at("home/Docs"), u"/"}));
    // A default request, with no pidl, and one for the desktop must give the same root menu.
    request.pidl = ShellPath::desktop().toPidl();
    EXPECT_EQ(texts(list(request)), (std::vector<String>{at("home/Docs"), u"/"}));
}

TEST_F(FileAddressBarListingTest, SubFoldersKeepRawNamesAndFollowLinks)
{
    // The name is compared as bytes taken from the pidl, since a detour through text could replace
    // the lone 0xE9.
    const std::string raw = "caf\xe9";  // Latin-1, no UTF-8
    fs::create_directories(temp_.dir() / "top" / "F" / raw);
    // The first argument is the target and the second the new link. A link to a folder is listed
    // under its own name, while the link to a file is left out.
    fs::create_directory_symlink(temp_.dir() / "top" / "a", temp_.dir() / "top" / "F" / "link");
    fs::create_symlink(temp_.dir() / "top" / "file.txt", temp_.dir() / "top" / "F" / "filelink");
    FileAddressBarItems items;
    listSubFolders(pidlOf("top/F"), items);
    std::vector<std::string> names;
    for (const FileAddressBarItemPtr& item : items) {
        ASSERT_NE(pidl::lastItem(item->pidl().get()), nullptr);
        names.emplace_back(item->pidl().items().back());
        EXPECT_TRUE(item->shellPath().isBound());
    }
    std::sort(names.begin(), names.end());
    // Byte order puts the capital Y (0x59) before the small c (0x63).
    EXPECT_EQ(names, (std::vector<std::string>{"Y", raw, "link", "x"}));
}

TEST_F(FileAddressBarListingTest, ListingStopsWhenCancelled)
{
    for (int i = 0; i < 20; ++i)
        fs::create_directories(temp_.dir() / "many" / ("d" + std::to_string(i)));
    int asked = 0;
    FileAddressBarItems items;
    // The callback says no three times and yes on the fourth call. Exactly three items show that
    // it is asked before an item is added, and that items found until then stay in the list.
    listSubFolders(pidlOf("many"), items, [&] { return ++asked > 3; });
    EXPECT_EQ(items.size(), 3u);

    FileAddressBarRequest request;
    request.pidl = pidlOf("top/F");
    request.byFolder = true;
    items.clear();
    // Cancelled from the first question on, the listing returns false, which tells a stopped
    // listing from an empty one.
    EXPECT_FALSE(listAddressBarItems(request, items, [] { return true; }));
    EXPECT_TRUE(items.empty());
}

TEST_F(FileAddressBarListingTest, ItemNamesDepthsAndPathsComeOnFirstUse)
{
    const FileAddressBarItem item(pidlOf("top/F"));
    EXPECT_EQ(item.name(), u"F");
    EXPECT_EQ(item.pathText(), at("top/F"));
    EXPECT_EQ(item.depth(), ShellPath(at("top/F")).getDepth());
    // A depth given to the constructor wins over the one worked out from the path.
    EXPECT_EQ(FileAddressBarItem(pidlOf("top/F"), 0).depth(), 0);
    // The root has no file-system path: its display name stands in.
    const FileAddressBarItem root(ShellPath::desktop());
    EXPECT_EQ(root.pathText(), ShellPath::desktop().displayName());
    EXPECT_FALSE(root.pathText().empty());
    EXPECT_TRUE(FileAddressBarItem().shellPath().isEmpty());
}

TEST_F(FileAddressBarListingTest, ItemMakesItsShellPathAgainOnAnotherThread)
{
    const FileAddressBarItem item(pidlOf("top/F"));
    // Kept, so that the GUI thread's new path cannot take the same address.
    ShellPath workerPath;
    String workerText;
    bool keptOnItsThread = false;
    std::thread worker([&] {
        workerText = item.pathText();
        workerPath = item.shellPath();
        // Two calls on the worker must give the same node, so the path is made once there and not
        // anew for each call.
        keptOnItsThread = &item.shellPath().node() == &workerPath.node();
    });
    // Joining first makes the worker's results visible here without a lock.
    worker.join();
    EXPECT_EQ(workerText, at("top/F"));
    EXPECT_TRUE(keptOnItsThread);
    EXPECT_EQ(item.pathText(), at("top/F"));
    // A different node shows that this thread got a path of its own, while the equality below
    // compares the folder meant and not the node.
    EXPECT_NE(&item.shellPath().node(), &workerPath.node());
    EXPECT_EQ(item.shellPath(), workerPath);
}

TEST_F(FileAddressBarListingTest, ItemsSortByNameIgnoringCase)
{
    FileAddressBarItems items;
    for (const char* name : {"top/g", "top/C", "top/F", "top/a"})
        items.push_back(std::make_shared<FileAddressBarItem>(pidlOf(name)));
    sortAddressBarItems(items);
    std::vector<String> names;
    for (const FileAddressBarItemPtr& item : items)
        names.push_back(item->name());
    EXPECT_EQ(names, (std::vector<String>{u"a", u"C", u"F", u"g"}));
}

TEST_F(FileAddressBarListingTest, ModelsShowAddressBarNamesAndPathsAndFindIgnoringCase)
{
    fs::create_directories(temp_.dir() / "top" / "Windows");
    // The desktop is the item on which the models differ: the list shows its address bar name, the
    // suggestions its display name. For an ordinary folder both show the full path.
    FileAddressBarItems items = {std::make_shared<FileAddressBarItem>(ShellPath::desktop()),
                                 std::make_shared<FileAddressBarItem>(pidlOf("top/Windows"))};
    FileAddressBarItemModel list;
    FileAddressBarSuggestModel suggest;
    fillAddressBarModel(list, items);
    fillAddressBarModel(suggest, items);
    ASSERT_EQ(list.rowCount(), 2);
    ASSERT_EQ(suggest.rowCount(), 2);
    EXPECT_EQ(list.text(ModelIndex(0, 0), kDisplayRole), ShellPath::desktop().addressBarName());
    EXPECT_EQ(suggest.text(ModelIndex(0, 0), kDisplayRole), ShellPath::desktop().displayName());
    for (int role : {kDisplayRole, kToolTipRole}) {
        EXPECT_EQ(list.text(ModelIndex(1, 0), role), at("top/Windows"));
        EXPECT_EQ(suggest.text(ModelIndex(1, 0), role), at("top/Windows"));
    }
    // An unknown role and a row past the end both give empty text instead of failing.
    EXPECT_TRUE(list.text(ModelIndex(1, 0), kEditRole + 50).empty());
    EXPECT_TRUE(list.text(ModelIndex(5, 0), kDisplayRole).empty());

    String lower = at("top/Windows");
    // "Windows" has 7 letters, so this is its W. The last argument of findRow asks for matching
    // case: without it the changed text finds row 1, with it nothing.
    lower[lower.size() - 7] = u'w';
    EXPECT_EQ(list.findRow(lower, kDisplayRole, false), ModelIndex(1, 0));
    EXPECT_FALSE(list.findRow(lower, kDisplayRole, true).isValid());
    EXPECT_EQ(suggest.findRow(at("top/Windows"), kDisplayRole, true), ModelIndex(1, 0));

    // Filling replaces the rows there were, so an empty list clears the model.
    fillAddressBarModel(list, {});
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(list.findRow(lower, kDisplayRole, false).isValid());
}

TEST(FileAddressBarItemTraits, RowsAreIndentedTwelvePixelsPerLevel)
{
    const wxRect cell(5, 40, 200, 18);
    EXPECT_EQ(FileAddressBarItemTraits::indentedRect(cell, 0), cell);
    // Three levels are 3 * 12 = 36 pixels: the left edge moves from 5 to 41 and the width shrinks
    // from 200 to 164, so the right edge stays at 205. A negative depth counts as 0.
    EXPECT_EQ(FileAddressBarItemTraits::indentedRect(cell, 3), wxRect(41, 40, 164, 18));
    EXPECT_EQ(FileAddressBarItemTraits::indentedRect(cell, 3).x - FileAddressBarItemTraits::indentedRect(cell, 0).x,
              36);
    EXPECT_EQ(FileAddressBarItemTraits::indentedRect(cell, -1), cell);
}

} // namespace
