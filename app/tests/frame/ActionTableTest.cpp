/*
 * Tests ActionTable in two layers. The first tests define single actions from help entries written
 * in place, and check texts, shortcuts, replaced handlers and the lifetime of a handler's
 * receiver. The fixture then builds the whole table from the built-in help index, and its tests
 * check the order of the actions, lookup by key, groups and the recent files. The recent file
 * actions report their index to a callback passed to build, which the fixture collects in chosen_.
 * The first table built also serves as the process-wide instance until it is destroyed.
 */
#include <gtest/gtest.h>

#include <wx/accel.h>

#include <string_view>

#include "frame/ActionTable.h"
#include "vantic/resources/helpResources.h"
#include "zarn/base/GuardedObject.h"

namespace vantic::frame {
namespace {

namespace gw = zarn::gui::wx;

// A title without a usable shortcut expects zero for both numbers. wxACCEL_NORMAL is zero too, so
// the key code is what tells a plain F7 from no shortcut.
struct ActionShortcutCase {
    const char16_t* title;
    int flags;
    int keyCode;
};

class ActionTableShortcutTest : public testing::TestWithParam<ActionShortcutCase> {};

TEST_P(ActionTableShortcutTest, TheTitleGivesTheDefaultShortcut)
{
    ActionTable table;
    gw::Action action;
    defineAction(table, action, nullptr, gw::HelpEntry{"actions/x", GetParam().title, u"", u"", u"", -1}, {}, {});
    EXPECT_EQ(action.defaultAccelerator().GetFlags(), GetParam().flags);
    EXPECT_EQ(action.defaultAccelerator().GetKeyCode(), GetParam().keyCode);
    // Nothing has replaced the shortcut yet, so the current one equals the default.
    EXPECT_EQ(action.accelerator().GetKeyCode(), GetParam().keyCode);
}

// The shortcut is the part of the title after the tab. Modifiers add up, so Shift-Ctrl-G gives
// both flags. A key name that is not known gives no shortcut at all, the same as a title without a
// tab.
INSTANTIATE_TEST_SUITE_P(Titles, ActionTableShortcutTest,
                         testing::Values(ActionShortcutCase{u"&Save Setup\tCtrl-S", wxACCEL_CTRL, 'S'},
                                         ActionShortcutCase{u"Ungroup\tShift-Ctrl-G", wxACCEL_CTRL | wxACCEL_SHIFT, 'G'},
                                         ActionShortcutCase{u"Upload To Display\tF7", wxACCEL_NORMAL, WXK_F7},
                                         ActionShortcutCase{u"Select &None\tESC", wxACCEL_NORMAL, WXK_ESCAPE},
                                         ActionShortcutCase{u"Select Previous\tAlt-Left", wxACCEL_ALT, WXK_LEFT},
                                         ActionShortcutCase{u"Audit", 0, 0},
                                         ActionShortcutCase{u"Odd\tNoSuchKey", 0, 0}));

TEST(ActionTableTest, TheEntryGivesTextsAndName)
{
    ActionTable table;
    gw::Action action;
    // One key serves three purposes: lookup in the table, help key and help id. The label keeps
    // its ampersand and the shortcut after the tab.
    defineAction(table, action, nullptr,
                 gw::HelpEntry{"actions/fileSave", u"&Save Setup\tCtrl-S", u"Tip", u"Save setup to disk", u"", -1}, {},
                 {});
    EXPECT_EQ(action.label(), u"&Save Setup\tCtrl-S");
    EXPECT_EQ(action.customToolTip(), u"Tip");
    EXPECT_EQ(action.statusHelp(), u"Save setup to disk");
    EXPECT_EQ(action.helpKey(), "actions/fileSave");
    EXPECT_EQ(action.helpId(), u"actions/fileSave");
    EXPECT_EQ(table.find("actions/fileSave"), &action);
    EXPECT_EQ(table.find("actions/other"), nullptr);
}

TEST(ActionTableTest, EqualIdsLeaveTheSecondActionAndRedefiningReplacesTheHandler)
{
    ActionTable table;
    gw::Action first;
    gw::Action second;
    int firstRuns = 0;
    int secondRuns = 0;
    // Both actions get this one entry, so they compete for the same key: the table keeps a single
    // entry, and the later definition wins it.
    const gw::HelpEntry entry{"actions/same", u"Same", u"", u"", u"", -1};
    defineAction(table, first, nullptr, entry, {}, [&](bool, gw::ActionEventArgs&) { return ++firstRuns > 0; });
    defineAction(table, second, nullptr, entry, {}, [&](bool, gw::ActionEventArgs&) { return ++secondRuns > 0; });
    EXPECT_EQ(table.find("actions/same"), &second);
    EXPECT_EQ(table.actions().size(), 1u);

    // The step of ten tells the handlers apart. Had the old one run as well, firstRuns would be
    // 11, and had it run alone, 1.
    defineAction(table, first, nullptr, entry, {}, [&](bool, gw::ActionEventArgs&) {
        firstRuns += 10;
        return false;
    });
    gw::ActionEventArgs args(&first);
    // Set beforehand, so that the false expected below can come only from the handler's return
    // value.
    args.handled = true;
    first.trigger(args);
    EXPECT_EQ(firstRuns, 10);
    EXPECT_FALSE(args.handled);
}

TEST(ActionTableTest, AHandlerEndsWithItsReceiver)
{
    ActionTable table;
    gw::Action action;
    int runs = 0;
    {
        // The receiver lives only in this inner block, while the action and the counter outlive
        // it. The second trigger therefore meets an action whose receiver is gone: it must do
        // nothing, and runs stays at 1.
        const zarn::GuardedObject window;
        defineAction(
            table, action, nullptr, gw::HelpEntry{"actions/gone", u"Gone", u"", u"", u"", -1}, {},
            [&](bool, gw::ActionEventArgs&) { return ++runs > 0; }, &window);
        gw::ActionEventArgs args(&action);
        action.trigger(args);
        EXPECT_EQ(runs, 1);
    }
    gw::ActionEventArgs args(&action);
    action.trigger(args);
    EXPECT_EQ(runs, 1);
}

// The program's table over the built-in help index.
class BuiltActionTableTest : public testing::Test {
protected:
    // The index has to be loaded before build, which takes the labels and shortcuts from it. A
    // failed assertion here makes GoogleTest skip the test body, so no test runs on a table
    // without texts.
    void SetUp() override
    {
        for (const auto& row : resources::helpResources())
            if (std::string_view(row.name) == "help-default.xml")
                help_.load(reinterpret_cast<const char*>(row.data),
                           reinterpret_cast<const char*>(row.data) + row.size);
        ASSERT_FALSE(help_.entries().empty()) << "no built-in help index";
        table_.build(nullptr, help_, {}, [this](std::size_t index) { chosen_.push_back(index); });
    }

    // An unknown key records a failure but still returns a valid reference, to spare_, so the test
    // can go on without a null check at each call.
    gw::Action& action(const char* key)
    {
        gw::Action* found = table_.find(key);
        EXPECT_NE(found, nullptr) << key;
        return found != nullptr ? *found : spare_;
    }
    std::vector<zarn::String> recentLabels() const
    {
        std::vector<zarn::String> labels;
        for (const gw::Action* recent : table_.recentFileActions())
            labels.push_back(recent->label());
        return labels;
    }

    // Declared before table_ and so destroyed after it.
    gw::HelpIdRegistry help_;
    ActionTable table_;
    std::vector<std::size_t> chosen_;
    gw::Action spare_;
};

struct BuiltActionCase {
    const char* key;
    const char16_t* label;
    int flags;
    int keyCode;
    // An id of -1 means that the test does not check the id.
    int id;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class BuiltActionTextTest : public BuiltActionTableTest, public testing::WithParamInterface<BuiltActionCase> {};

TEST_P(BuiltActionTextTest, TextsAndShortcutsComeFromTheHelpIndex)
{
    const BuiltActionCase& c = GetParam();
    gw::Action& built = action(c.key);
    EXPECT_EQ(built.label(), c.label);
    EXPECT_EQ(built.defaultAccelerator().GetFlags(), c.flags);
    EXPECT_EQ(built.defaultAccelerator().GetKeyCode(), c.keyCode);
    EXPECT_EQ(built.accelerator().GetKeyCode(), c.keyCode);
    if (c.id != -1) {
        EXPECT_EQ(built.id(), c.id);
    }
    EXPECT_EQ(built.helpKey(), c.key);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, BuiltActionTextTest,
    testing::Values(BuiltActionCase{"actions/fileNew", u"&New Setup...", 0, 0, wxID_NEW},
                    BuiltActionCase{"actions/fileOpen", u"&Open Setup...", 0, 0, wxID_OPEN},
                    BuiltActionCase{"actions/fileSave", u"&Save Setup\tCtrl-S", wxACCEL_CTRL, 'S', wxID_SAVE},
                    BuiltActionCase{"actions/fileSaveAs", u"Save Setup &As...\tCtrl-Shift-S",
                                    wxACCEL_CTRL | wxACCEL_SHIFT, 'S', wxID_SAVEAS},
                    BuiltActionCase{"actions/closeSetup", u"&Close Setup", 0, 0, wxID_CLOSE},
                    BuiltActionCase{"actions/exit", u"E&xit", 0, 0, wxID_EXIT},
                    BuiltActionCase{"actions/undo", u"&Undo\tCtrl-Z", wxACCEL_CTRL, 'Z', -1},
                    BuiltActionCase{"actions/editDelete", u"&Delete\tDel", wxACCEL_NORMAL, WXK_DELETE, -1},
                    BuiltActionCase{"actions/selectAll", u"Select &All\tCtrl-A", wxACCEL_CTRL, 'A', wxID_SELECTALL},
                    BuiltActionCase{"actions/screenSelect", u"Select Screen\tCtrl-TAB", wxACCEL_CTRL, WXK_TAB, -1},
                    BuiltActionCase{"actions/toggleFullscreen", u"Toggle Fullscreen Mode\tF11", wxACCEL_NORMAL,
                                    WXK_F11, -1},
                    BuiltActionCase{"actions/preferences", u"&Preferences...\tAlt-F7", wxACCEL_ALT, WXK_F7, -1},
                    BuiltActionCase{"actions/help", u"&Help...\tF1", wxACCEL_NORMAL, WXK_F1, wxID_HELP},
                    BuiltActionCase{"actions/about", u"&About...\tShift-F1", wxACCEL_SHIFT, WXK_F1, wxID_ABOUT},
                    BuiltActionCase{"actions/context/renameView", u"Rename View\tCtrl-R", wxACCEL_CTRL, 'R', -1}));

TEST_F(BuiltActionTableTest, EveryRowIsBuiltInOrderWithTheRecentFilesBeforeExit)
{
    const auto rows = actionRows();
    ASSERT_EQ(rows.size(), 65u);
    const auto& all = table_.allActions();
    // The two extra actions come after the last row: once the loop is done, position is the number
    // of rows plus recent files, and the entry just before it is the last row's.
    ASSERT_EQ(all.size(), rows.size() + kRecentFileActionCount + 2);
    std::size_t position = 0;
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(all[position].get(), table_.find(row.key));
        EXPECT_EQ(all[position]->isCheckable(), row.checkItem);
        ++position;
        // The recent files have no rows of their own. They sit right after this one, so the walk
        // steps over them here, and position moves on in both loops.
        if (std::string_view(row.key) == "actions/closeSetup") {
            for (std::size_t index = 0; index < kRecentFileActionCount; ++index, ++position)
                EXPECT_EQ(all[position].get(), table_.recentFileActions()[index]);
        }
    }
    // Only the rows are entered under a key. The recent files and the two trailing actions appear
    // in allActions alone.
    EXPECT_EQ(table_.actions().size(), rows.size());
    EXPECT_EQ(all[position - 1]->helpKey(), "actions/context/pasteSensor");
    EXPECT_EQ(ActionTable::instance(), &table_);
}

TEST_F(BuiltActionTableTest, AnUnknownKeyFindsNothing)
{
    EXPECT_EQ(table_.find("actions/noSuchAction"), nullptr);
    EXPECT_EQ(table_.find(""), nullptr);
    gw::Action* save = table_.find("actions/fileSave");
    // The action now has two keys. forget takes the action and not a key, so it must remove both
    // entries.
    table_.add("actions/another", save);
    EXPECT_EQ(table_.find("actions/another"), save);
    table_.forget(save);
    EXPECT_EQ(table_.find("actions/fileSave"), nullptr);
    EXPECT_EQ(table_.find("actions/another"), nullptr);
}

TEST_F(BuiltActionTableTest, GroupsListTheirActionsInTableOrder)
{
    // The list follows the order of the rows, which is why its first and last members can be
    // checked by key.
    const auto screen = table_.groupActions(u"Screen");
    ASSERT_EQ(screen.size(), 6u);
    EXPECT_EQ(screen.front(), table_.find("actions/screenClear"));
    EXPECT_EQ(screen.back(), table_.find("actions/screenEnable"));
    const auto context = table_.groupActions(u"Context Menu");
    ASSERT_EQ(context.size(), 3u);
    EXPECT_EQ(context.back(), table_.find("actions/context/screenShot"));
    EXPECT_TRUE(table_.groupActions(u"").empty());
    table_.setActionSchemeName(u"Mine");
    EXPECT_EQ(table_.actionSchemeName(), u"Mine");
}

TEST_F(BuiltActionTableTest, RecentLabelsNumberTheFirstTenPaths)
{
    // Numbers start at one, so index 0 shows 1. Actions past the end of the list get an empty
    // label.
    table_.updateRecentFiles({u"/a/one.zvs", u"/a/two.zvs", u"/a/three.zvs"});
    auto labels = recentLabels();
    EXPECT_EQ(labels[0], u"&1 /a/one.zvs");
    EXPECT_EQ(labels[1], u"&2 /a/two.zvs");
    EXPECT_EQ(labels[2], u"&3 /a/three.zvs");
    for (std::size_t index = 3; index < labels.size(); ++index)
        EXPECT_TRUE(labels[index].empty()) << index;

    // More paths than the ten labels this test looks at. The tenth path has index 9 and becomes
    // &10, where the mnemonic falls on the digit 1, as it does for the first.
    std::vector<zarn::String> twelve;
    for (int n = 1; n <= 12; ++n)
        twelve.push_back(zarn::String(u"/f") + zarn::String::number(n));
    table_.updateRecentFiles(twelve);
    labels = recentLabels();
    EXPECT_EQ(labels[0], u"&1 /f1");
    EXPECT_EQ(labels[9], u"&10 /f10");

    // An empty entry gives an empty label.
    table_.updateRecentFiles({u"/x", u""});
    EXPECT_EQ(recentLabels()[1], u"");
}

// A shorter list must not leave the paths of the longer one behind.
TEST_F(BuiltActionTableTest, RecentActionsBeyondTheListLoseTheirOldPaths)
{
    // Five labels are filled, then two. Indexes 2 to 4 held /c, /d and /e and must end up empty,
    // while /a and /b trade places.
    table_.updateRecentFiles({u"/a", u"/b", u"/c", u"/d", u"/e"});
    table_.updateRecentFiles({u"/b", u"/a"});
    const auto labels = recentLabels();
    EXPECT_EQ(labels[0], u"&1 /b");
    EXPECT_EQ(labels[1], u"&2 /a");
    for (std::size_t index = 2; index < labels.size(); ++index)
        EXPECT_TRUE(labels[index].empty()) << index << ": " << zarn::toUtf8(labels[index]);
}

TEST_F(BuiltActionTableTest, RecentListComesThroughItsInterface)
{
    // A list on the stack: the table is given its address, so the pointer is taken back before the
    // list goes out of scope.
    struct TwoFiles : IRecentFileList {
        std::vector<zarn::String> recentFilePaths() const override { return {u"/one", u"/two"}; }
    } list;
    table_.setRecentFileList(&list);
    // Without an argument the paths are asked of the list that was set. With no list set, the same
    // call empties the labels.
    table_.updateRecentFiles();
    EXPECT_EQ(recentLabels()[1], u"&2 /two");
    table_.setRecentFileList(nullptr);
    table_.updateRecentFiles();
    EXPECT_TRUE(recentLabels()[0].empty());

    // The fifth action names no file at this point, yet trigger still runs its handler and passes
    // index 4 on. Being disabled does not stop a direct trigger, so the callback must cope with an
    // index beyond the list.
    gw::ActionEventArgs args(table_.recentFileActions()[4]);
    table_.recentFileActions()[4]->trigger(args);
    EXPECT_EQ(chosen_, std::vector<std::size_t>{4});
    EXPECT_TRUE(args.handled);
}

// The recent files have their handler: each is on while it names a file.
TEST_F(BuiltActionTableTest, RecentActionsAreOnWhileTheyNameAFile)
{
    table_.updateRecentFiles({u"/a/one.zvs", u"/a/two.zvs"});
    // The second update relabels the same action objects, so this reference stays good and shows
    // the second one switched off.
    const auto& recent = table_.recentFileActions();
    for (std::size_t index = 0; index < recent.size(); ++index) {
        EXPECT_TRUE(table_.hasHandler(recent[index])) << index;
        EXPECT_EQ(recent[index]->isEnabled(), index < 2) << index;
    }
    table_.updateRecentFiles({u"/a/two.zvs"});
    EXPECT_FALSE(recent[1]->isEnabled());

    // Without the handler they stay off, files or not.
    gw::HelpIdRegistry help;
    ActionTable bare;
    // The callback is left out here, and that is what leaves the recent files without a handler.
    bare.build(nullptr, help, {});
    bare.updateRecentFiles({u"/a/one.zvs"});
    EXPECT_FALSE(bare.hasHandler(bare.recentFileActions()[0]));
    EXPECT_FALSE(bare.recentFileActions()[0]->isEnabled());
}

TEST(ActionTableInstanceTest, TheFirstBuiltTableIsTheProcessTableUntilItGoes)
{
    gw::HelpIdRegistry help;
    {
        // Building the second table does not take the role over. Locals are destroyed in reverse
        // order, so second goes first, and the instance becomes null once first has gone too.
        ActionTable first;
        first.build(nullptr, help, {});
        ActionTable second;
        second.build(nullptr, help, {});
        EXPECT_EQ(ActionTable::instance(), &first);
    }
    EXPECT_EQ(ActionTable::instance(), nullptr);
}

} // namespace
} // namespace vantic::frame
