// The setup name page: typed names are committed by Enter or by leaving the
// field, each new name one undo step; the field takes no more UTF-8 bytes
// than the display stores.

#include "SetupTabTestSupport.h"

#include <wx/button.h>
#include <wx/uiaction.h>

#include "setuptab/SetupNameSetupPanel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/UiInputLock.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::SetupNameSetupPanel;
using vantic::setuptab::Utf8LengthValidator;

TEST(SetupNameValidatorTest, CountsUtf8BytesAgainstTheLimit)
{
    struct Case {
        const char16_t* text;
        bool acceptable;
        const char16_t* fixed;
    };
    const Case cases[] = {
        {u"", true, u""},
        {u"ABCDEFGH", true, u"ABCDEFGH"},
        {u"ABCDEFGHI", false, u"ABCDEFGH"},
        // Two bytes each: four fit, a fifth does not and is not cut in half.
        {u"\u00c4\u00c4\u00c4\u00c4", true, u"\u00c4\u00c4\u00c4\u00c4"},
        {u"ABCDEFG\u00c4", false, u"ABCDEFG"},
        // Four bytes for a character outside the basic plane.
        {u"ABCD\U0001F3C1", true, u"ABCD\U0001F3C1"},
        {u"ABCDE\U0001F3C1", false, u"ABCDE"},
    };
    const Utf8LengthValidator validator(8);
    for (const Case& c : cases) {
        const zarn::String text(c.text);
        EXPECT_EQ(validator.validate(text, 0) == zarn::gui::wx::Validator::Acceptable, c.acceptable)
            << zarn::toUtf8(text);
        zarn::String fixed = text;
        validator.fixup(fixed);
        EXPECT_EQ(fixed, zarn::String(c.fixed)) << zarn::toUtf8(text);
    }
}

class SetupNameSetupPanelTest : public SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        panel_ = new SetupNameSetupPanel(frame_);
        other_ = new wxButton(frame_, wxID_ANY, "Elsewhere");
        frame_->GetSizer()->Add(panel_, 1, wxEXPAND);
        frame_->GetSizer()->Add(other_);
        frame_->Layout();
        setup_ = newSetup(kNightModeDisplay);
        setup_->setSetupName("Enduro");
        history_.clear();
        panel_->setSetup(setup_);
    }
    void TearDown() override
    {
        panel_->setSetup(nullptr);
        setup_.reset();
        SetupTabWindowTest::TearDown();
    }

    zarn::gui::wx::TextEdit& edit() const { return *panel_->nameEdit(); }

    // Replaces the field's text by typing, as a user would.
    void type(const wxString& text)
    {
        ASSERT_TRUE(zarn::test::focus(edit()));
        edit().SelectAll();
        wxUIActionSimulator sim;
        sim.Text(text.utf8_str());
        ASSERT_TRUE(zarn::test::waitUntil([&] { return edit().GetValue().length() >= std::min<size_t>(text.length(), 8); }));
        zarn::test::drainEvents();
    }
    void pressEnter()
    {
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        zarn::test::drainEvents();
    }

    zarn::test::UiInputLock inputLock_;
    SetupNameSetupPanel* panel_ = nullptr;
    wxButton* other_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(SetupNameSetupPanelTest, ShowsTheStoredNameWithItsKeys)
{
    EXPECT_EQ(edit().GetValue(), "Enduro");
    EXPECT_EQ(zarn::gui::wx::queryHelpId(&edit()), "SetupNameSetupPanel/setupNameEdit");
    EXPECT_EQ(edit().GetToolTipText(), "The name of the setup. Press Enter or leave the field to keep a change.");
    EXPECT_EQ(panel_->GetName(), "SetupNameSetupPanel");
    EXPECT_GE(edit().GetMinSize().x, 40 * edit().GetCharWidth());
}

TEST_F(SetupNameSetupPanelTest, TypingStopsAtTheDisplaysLength)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    type("Qualifying");
    EXPECT_EQ(edit().GetValue(), "Qualifyi");
    // Nothing is committed while the user types.
    EXPECT_EQ(history_.entryCount(), 0u);
}

TEST_F(SetupNameSetupPanelTest, EnterCommitsOneLabelledStepAndTheSameNameNone)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    type("Sprint");
    pressEnter();
    EXPECT_EQ(setup_->setupName(), "Sprint");
    ASSERT_EQ(history_.entryCount(), 1u);
    EXPECT_EQ(entryText(0), zarn::String(u"Set setup name"));

    // The same name typed again and committed is no step.
    type("Sprint");
    pressEnter();
    EXPECT_EQ(history_.entryCount(), 1u);

    // Undo brings the old name back into the field at the next idle pass.
    history_.undo();
    EXPECT_EQ(setup_->setupName(), "Enduro");
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        wxTheApp->ProcessIdle();
        return edit().GetValue() == "Enduro";
    }));
}

TEST_F(SetupNameSetupPanelTest, LeavingTheFieldCommits)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    type("Heat 2");
    ASSERT_TRUE(zarn::test::focus(*other_));
    zarn::test::drainEvents();
    EXPECT_EQ(setup_->setupName(), "Heat 2");
    EXPECT_EQ(history_.entryCount(), 1u);
}

TEST_F(SetupNameSetupPanelTest, ANameOutsideAsciiIsStoredAsUtf8AndShownUnchanged)
{
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // What an input method hands the field: the text at once.
    ASSERT_TRUE(zarn::test::focus(edit()));
    edit().SelectAll();
    edit().WriteText(wxString::FromUTF8("Z\xc3\xbcrich"));
    pressEnter();
    EXPECT_EQ(setup_->setupName(), "Z\xc3\xbcrich");
    panel_->setSetup(nullptr);
    panel_->setSetup(setup_);
    EXPECT_EQ(edit().GetValue(), wxString::FromUTF8("Z\xc3\xbcrich"));
}

TEST_F(SetupNameSetupPanelTest, ANameTheSetupCannotKeepIsNotShownAsKept)
{
    setup_->pageItem(0)->remove();
    history_.clear();
    panel_->setSetup(setup_);
    ASSERT_EQ(edit().GetValue(), "Undefined");
    ASSERT_TRUE(zarn::test::activate(*frame_));
    type("Sprint");
    pressEnter();
    EXPECT_EQ(history_.entryCount(), 0u);
    EXPECT_EQ(edit().GetValue(), "Undefined");
}

} // namespace
