// The multiplex field driven as a user drives it: the steps through
// "Multiplexor", "Off" and the indexes, typed words and numbers, the drop
// menu and what it emits, values set from code (silent), "{Multiple}", and a
// picture in both themes.

#include <can/view/CanMultiplexSpinBox.h>
#include <can/view/CanMultiplexSpinDelegate.h>

#include "ProgramIcons.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/SpinButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace multiplexspintest {

using can::CanMultiplexor;
using can::CanMultiplexSpinBox;
using can::CanMultiplexSpinDelegate;

// Reads what the edit control shows, not the value behind it. The two can differ: after
// showMultiple() the text is "{Multiple}" while multiplexor() still returns the earlier value.
std::string text(const CanMultiplexSpinBox& box)
{
    return box.edit()->GetValue().utf8_string();
}

// Gives mode and index as one string, so emissions compare as plain lists: index 3 is "2/3", Off
// is "0/0" and Multiplexor is "1/0".
std::string describe(const CanMultiplexor& value)
{
    return std::to_string(value.mode) + "/" + std::to_string(value.index);
}

// Needs no window or application, so it is a plain TEST. The delegate keeps role and index on one
// number line: -2 is Multiplexor, -1 is Off, and 0 to 4294967295 are the indexes.
TEST(CanMultiplexSpinDelegate, TextsAndTypedTexts)
{
    struct Shown {
        // 64 bits wide because the range takes in two negative roles as well as the whole unsigned
        // 32-bit range.
        int64_t number;
        const char* text;
    };
    for (const Shown c : {Shown{-2, "Multiplexor"}, Shown{-1, "Off"}, Shown{0, "0"}, Shown{300, "300"},
                          Shown{4294967295, "4294967295"}}) {
        CanMultiplexSpinDelegate delegate;
        delegate.setNumber(c.number);
        EXPECT_EQ(zarn::toUtf8(std::u16string_view(delegate.text())), c.text);
        EXPECT_EQ(delegate.value().toInt64(), c.number);
    }

    struct Typed {
        const char* text;
        int64_t from;
        bool changed;
        int64_t number;
    };
    // Empty text means Off, letter case and outer spaces are ignored, and hex is read. Numbers out
    // of range are clamped: 5000000000 becomes 4294967295 and -7 becomes -2. The result of parse()
    // tells whether the number changed, so "Off" typed at -1 gives false just as a refused text
    // does. The menu's own label "m=3" is not accepted as typed text.
    const std::vector<Typed> cases{
        {"", 5, true, -1},
        {"off", 5, true, -1},
        {"OFF", 5, true, -1},
        {"Off", -1, false, -1},
        {"multiplexor", 5, true, -2},
        {"MultiPlexor", 5, true, -2},
        {"7", -1, true, 7},
        {" 7 ", -1, true, 7},
        {"0x10", -1, true, 16},
        {"5000000000", -1, true, 4294967295},
        {"-7", 3, true, -2},
        {"abc", 3, false, 3},
        {"12abc", 3, false, 3},
        {"m=3", 3, false, 3},
        {"{Multiple}", 3, false, 3},
    };
    for (const Typed& c : cases) {
        CanMultiplexSpinDelegate delegate;
        delegate.setNumber(c.from);
        EXPECT_EQ(delegate.parse(zarn::String(c.text)), c.changed) << c.text;
        EXPECT_EQ(delegate.number(), c.number) << c.text;
    }

    // A new delegate starts at Off. setValue() clamps like parse() does, while a variant holding
    // words returns false and leaves the clamped number in place.
    CanMultiplexSpinDelegate delegate;
    EXPECT_EQ(delegate.number(), -1);
    EXPECT_TRUE(delegate.setValue(zarn::Variant(9999999999LL)));
    EXPECT_EQ(delegate.number(), 4294967295);
    EXPECT_FALSE(delegate.setValue(zarn::Variant(zarn::String(u"words"))));
    EXPECT_EQ(delegate.number(), 4294967295);
}

class CanMultiplexSpinBoxTest : public zarn::test::WxAppTest<::testing::Test> {
public:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        // The picture test calls SetUp() again by hand, which overwrites both pointers, so the
        // earlier frame has to be destroyed before that.
        frame_ = new wxFrame(nullptr, wxID_ANY, "multiplex", wxPoint(60, 60), wxDefaultSize);
        box_ = new CanMultiplexSpinBox(frame_, wxBORDER_THEME);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(box_, 0, wxEXPAND | wxALL, 8);
        frame_->SetSizerAndFit(sizer);
        frame_->Show();
        // Connected after the field is built, so emitted_ holds just what happens from here on.
        // The lambda captures the fixture, which outlives the field because TearDown() destroys
        // the frame.
        box_->valueChanged.connect([this](const CanMultiplexor& value) { emitted_.push_back(describe(value)); });
    }
    void TearDown() override
    {
        // Destroy() on a frame only schedules the deletion. Draining the events lets it happen, so
        // neither frame nor field lives on into the next test.
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    // Typed over and committed as leaving the field does.
    void type(const char* typed)
    {
        zarn::gui::wx::TextEdit& edit = *box_->edit();
        // WriteText() inserts at the cursor, so the old text must go first, or "12" would be
        // joined to what was there. With an empty string the field simply stays cleared, which is
        // how the "" case is typed.
        edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(wxString::FromUTF8(typed));
        edit.TransferDataFromWindow();
    }
    // Runs the drop menu and picks the item at position as the user would.
    void pick(int position)
    {
        // Positions follow the menu's order: 0 is Off, 1 is Multiplexor, and index n sits at n +
        // 2. The assertion returns from the lambda alone, so after a missing item the caller still
        // runs its own checks.
        box_->runDropMenu([position](zarn::gui::wx::MenuPopup& menu) {
            wxMenuItem* item = menu.FindItemByPosition(static_cast<size_t>(position));
            ASSERT_NE(item, nullptr);
            wxCommandEvent event(wxEVT_MENU, item->GetId());
            menu.ProcessEvent(event);
        });
    }

    wxFrame* frame_ = nullptr;
    CanMultiplexSpinBox* box_ = nullptr;
    std::vector<std::string> emitted_;
};

// Walks the number line one place at a time, up from Multiplexor to index 1 and back down past the
// lower end.
TEST_F(CanMultiplexSpinBoxTest, StepsRunThroughMultiplexorOffAndTheIndexes)
{
    EXPECT_EQ(text(*box_), "Off");
    EXPECT_EQ(box_->multiplexor(), (CanMultiplexor{0, 0}));
    box_->setValue({CanMultiplexor::Multiplexor, 0});
    EXPECT_EQ(text(*box_), "Multiplexor");

    struct Step {
        int direction;
        const char* shown;
        const char* emitted;
    };
    // One continuous walk: each row starts where the row before it ended, so rows can't be
    // reordered. A null emission means the step must stay silent, as at the lower end, where
    // stepping down from Multiplexor changes nothing.
    const std::vector<Step> steps{
        {+1, "Off", "0/0"}, {+1, "0", "2/0"},           {+1, "1", "2/1"},           {-1, "0", "2/0"},
        {-1, "Off", "0/0"}, {-1, "Multiplexor", "1/0"}, {-1, "Multiplexor", nullptr}, {-1, "Multiplexor", nullptr},
    };
    for (const Step& s : steps) {
        // Cleared before the step, so the check sees the emissions of this step alone.
        emitted_.clear();
        box_->step(s.direction);
        EXPECT_EQ(text(*box_), s.shown) << s.shown;
        if (s.emitted)
            EXPECT_EQ(emitted_, std::vector<std::string>{s.emitted}) << s.shown;
        else
            EXPECT_TRUE(emitted_.empty()) << s.shown;
    }
}

// Accepted text stays as it was typed, so "multiplexor" keeps its small letter and "0x20" is not
// rewritten as 32. Refused text is replaced by the value still in force.
TEST_F(CanMultiplexSpinBoxTest, TypedTextsSetTheRoleOrAreRefused)
{
    box_->setValue({CanMultiplexor::Multiplexed, 4});
    struct Case {
        const char* typed;
        const char* shown;
        std::vector<std::string> emitted;
    };
    // The rows build on each other. After "12" is accepted, "abc" falls back to "12", and typing
    // "12" again emits nothing because the value is already 2/12.
    const std::vector<Case> cases{
        {"multiplexor", "multiplexor", {"1/0"}},
        {"", "", {"0/0"}},
        {"12", "12", {"2/12"}},
        // Refused: the field shows the value again.
        {"abc", "12", {}},
        {"12", "12", {}},
        {"0x20", "0x20", {"2/32"}},
    };
    for (const Case& c : cases) {
        emitted_.clear();
        type(c.typed);
        EXPECT_EQ(text(*box_), c.shown) << c.typed;
        EXPECT_EQ(emitted_, c.emitted) << c.typed;
    }
    EXPECT_EQ(box_->multiplexor(), (CanMultiplexor{CanMultiplexor::Multiplexed, 32}));
}

TEST_F(CanMultiplexSpinBoxTest, TheDropMenuOffersTheCommonRoles)
{
    // Builds the menu without popping it up, so no input is needed. The unique_ptr owns it and
    // frees it at the end of the test.
    const std::unique_ptr<zarn::gui::wx::MenuPopup> menu = box_->createDropMenu();
    std::vector<std::string> labels;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i)
        labels.push_back(menu->FindItemByPosition(i)->GetItemLabelText().utf8_string());
    // Two roles and sixteen indexes make 18 entries, the last being "m=15" at position 17.
    std::vector<std::string> expected{"Off", "Multiplexor"};
    for (int i = 0; i < 16; ++i)
        expected.push_back("m=" + std::to_string(i));
    EXPECT_EQ(labels, expected);
}

TEST_F(CanMultiplexSpinBoxTest, AMenuChoiceEmitsOnceAndOnlyWhenItChangesTheValue)
{
    struct Case {
        CanMultiplexor from;
        int position;
        const char* shown;
        std::vector<std::string> emitted;
    };
    // Position 5 is index 3, since 5 - 2 = 3, and position 17 is index 15. Choosing what is
    // already set is silent. The last row starts at index 99, which the menu does not offer, and a
    // choice still replaces it.
    const std::vector<Case> cases{
        {{0, 0}, 5, "3", {"2/3"}},
        {{2, 3}, 5, "3", {}},
        {{2, 3}, 0, "Off", {"0/0"}},
        {{0, 0}, 0, "Off", {}},
        {{0, 0}, 1, "Multiplexor", {"1/0"}},
        {{1, 0}, 17, "15", {"2/15"}},
        {{2, 99}, 2, "0", {"2/0"}},
    };
    for (const Case& c : cases) {
        box_->setValue(c.from);
        emitted_.clear();
        pick(c.position);
        EXPECT_EQ(text(*box_), c.shown) << c.position;
        EXPECT_EQ(emitted_, c.emitted) << describe(c.from) << " " << c.position;
    }
}

TEST_F(CanMultiplexSpinBoxTest, ValuesFromCodeAreSilentAndMultipleStaysUntilAnEdit)
{
    box_->setValue({CanMultiplexor::Multiplexed, 5});
    EXPECT_EQ(text(*box_), "5");
    box_->setValue({CanMultiplexor::Multiplexor, 0});
    EXPECT_EQ(text(*box_), "Multiplexor");
    EXPECT_TRUE(emitted_.empty());

    box_->showMultiple();
    EXPECT_EQ(text(*box_), "{Multiple}");
    // showMultiple() changes the text alone; the value read from the field is still the one set
    // before.
    EXPECT_EQ(box_->multiplexor(), (CanMultiplexor{CanMultiplexor::Multiplexor, 0}));
    // The same value again leaves the field as it is.
    box_->setValue({CanMultiplexor::Multiplexor, 0});
    EXPECT_EQ(text(*box_), "{Multiple}");
    box_->setValue({CanMultiplexor::Multiplexed, 2});
    EXPECT_EQ(text(*box_), "2");
    EXPECT_TRUE(emitted_.empty());

    // A user's edit after "{Multiple}" counts.
    box_->showMultiple();
    // The step counts from the value behind "{Multiple}", here index 2, and so arrives at 3.
    box_->step(+1);
    EXPECT_EQ(text(*box_), "3");
    EXPECT_EQ(emitted_, std::vector<std::string>{"2/3"});
}

// GetRight() and GetBottom() name the last pixel inside a rectangle. The button must reach at
// least as far right as the spin button and must not pass the bottom of the field's client area.
TEST_F(CanMultiplexSpinBoxTest, TheDropButtonIsASquareAtTheEndOfTheRow)
{
    frame_->Layout();
    zarn::gui::wx::Button* button = box_->dropButton();
    ASSERT_NE(button, nullptr);
    const wxRect drop = button->GetRect();
    EXPECT_EQ(drop.width, drop.height);
    EXPECT_GE(drop.GetRight(), box_->spinButton()->GetRect().GetRight());
    EXPECT_LE(drop.GetBottom(), box_->GetClientSize().y);
}

TEST_F(CanMultiplexSpinBoxTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // SetUp() has already built a field before the theme was switched. It is destroyed and
        // built anew, so that the controls are created with the theme in force. TearDown() then
        // removes the frame of the last pass.
        frame_->Destroy();
        zarn::test::drainEvents();
        SetUp();
        box_->setValue({CanMultiplexor::Multiplexor, 0});
        frame_->SetClientSize(frame_->FromDIP(wxSize(220, 44)));
        frame_->Layout();
        frame_->Refresh();
        frame_->Update();
        // The picture is taken from a field known to be painted; saving straight after Update()
        // could catch it before it reaches the screen.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*box_); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*box_, dark ? "CanMultiplexSpinBox-dark" : "CanMultiplexSpinBox-light"));
    }
}

} // namespace multiplexspintest
