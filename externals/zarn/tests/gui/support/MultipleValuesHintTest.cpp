/*
 * Checks that showMultipleValues empties a combo box and a text control and shows the hint
 * {Multiple} in place of their values, without a text event reaching the handlers bound
 * beforehand.
 */
#include "zarn/gui/wx/support/MultipleValuesHint.h"

#include "zarn/testing/WxTestApp.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

class MultipleValuesHintTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "hint"); }
    void TearDown() override { frame->Destroy(); }

    wxFrame* frame = nullptr;
};

TEST_F(MultipleValuesHintTest, ComboAndSpinEditShowTheHintWithoutAValue)
{
    auto* combo = new wxComboBox(frame, wxID_ANY, "Red");
    // The edit of a knob's spin edit.
    auto* spin = new wxTextCtrl(frame, wxID_ANY, "2.5");
    // Both handlers add to this one counter, so a single text event from either control fails the
    // last check.
    int events = 0;
    combo->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++events; });
    spin->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++events; });

    zarn::gui::wx::showMultipleValues(*combo);
    zarn::gui::wx::showMultipleValues(*spin);

    EXPECT_EQ(combo->GetValue(), wxString());
    EXPECT_EQ(combo->GetHint(), "{Multiple}");
    EXPECT_EQ(spin->GetValue(), wxString());
    EXPECT_EQ(spin->GetHint(), "{Multiple}");
    EXPECT_EQ(events, 0);
}

} // namespace
