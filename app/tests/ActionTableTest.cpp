/*
 * Checks how defineAction fills an action from a help entry and enters it in an ActionTable. The
 * parameterized cases pass titles and compare the shortcut read from the text after the tab. The
 * plain tests cover the texts, the lookup by key, a key defined twice and a handler whose receiver
 * is gone. Each test builds its own table and actions, so nothing carries over between them.
 */
#include <gtest/gtest.h>

#include <wx/accel.h>

#include "frame/ActionTable.h"
#include "zarn/base/GuardedObject.h"

namespace vantic::frame {
namespace {

namespace gw = zarn::gui::wx;

// The accelerator expected from one title. Flags and key code are both 0 where the title yields no
// shortcut.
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
    // No other shortcut has been set, so the current one must equal the default straight after the
    // definition.
    EXPECT_EQ(action.accelerator().GetKeyCode(), GetParam().keyCode);
}

// For "Ungroup\tShift-Ctrl-G" both modifiers are combined and 'G' is the key. A title without a
// tab ("Audit") and one with an unknown key name ("NoSuchKey") both give 0 and 0 instead of
// failing.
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
    defineAction(table, action, nullptr,
                 gw::HelpEntry{"actions/fileSave", u"&Save Setup\tCtrl-S", u"Tip", u"Save setup to disk", u"", -1}, {},
                 {});
    // The label keeps its mnemonic marker and the shortcut part; defining the action strips
    // neither.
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
    const gw::HelpEntry entry{"actions/same", u"Same", u"", u"", u"", -1};
    defineAction(table, first, nullptr, entry, {}, [&](bool, gw::ActionEventArgs&) { return ++firstRuns > 0; });
    defineAction(table, second, nullptr, entry, {}, [&](bool, gw::ActionEventArgs&) { return ++secondRuns > 0; });
    // The key is the identity: the second definition takes over the entry, so the table still
    // counts one action.
    EXPECT_EQ(table.find("actions/same"), &second);
    EXPECT_EQ(table.actions().size(), 1u);

    // The new handler adds 10 where the old one added 1. A result of 11 would mean that both ran,
    // 1 that the old one was kept.
    defineAction(table, first, nullptr, entry, {}, [&](bool, gw::ActionEventArgs&) {
        firstRuns += 10;
        return false;
    });
    gw::ActionEventArgs args(&first);
    // Starts as true so that the last check proves the handler's false was stored.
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
        const zarn::GuardedObject window;
        // The last argument ties the handler to window, which dies at the end of this block.
        defineAction(
            table, action, nullptr, gw::HelpEntry{"actions/gone", u"Gone", u"", u"", u"", -1}, {},
            [&](bool, gw::ActionEventArgs&) { return ++runs > 0; }, &window);
        gw::ActionEventArgs args(&action);
        action.trigger(args);
        EXPECT_EQ(runs, 1);
    }
    gw::ActionEventArgs args(&action);
    // The action still exists but its receiver does not, so the trigger must run nothing and the
    // count stays 1.
    action.trigger(args);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace vantic::frame
