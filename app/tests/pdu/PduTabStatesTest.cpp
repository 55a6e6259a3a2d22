// The power-distribution page's enabled states by mode: the rule, and the
// groups it is applied to, which change only when their first control
// differs.
#include "pdu/PduTabStates.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "zarn/testing/WxTestApp.h"

namespace {

TEST(PduTabStatesRuleTest, EachModeEnablesItsControls)
{
    struct Case {
        PduTabMode mode;
        PduTabControlStates expected;
    };
    const Case cases[] = {
        {PduTabMode::NotUsed, {false, false, false}},
        {PduTabMode::MonitorOnly, {true, false, false}},
        {PduTabMode::ControlAndMonitor, {true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pduTabControlStates(c.mode), c.expected) << static_cast<int>(c.mode);
}

TEST(PduTabStatesRuleTest, TheButtonsReadAreNotUsedAndControl)
{
    struct Case {
        bool notUsed;
        bool control;
        PduTabControlStates expected;
    };
    // Monitor Only selected reads as neither of the two.
    const Case cases[] = {
        {true, false, {false, false, false}},
        {false, false, {true, false, false}},
        {false, true, {true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pduTabControlStates(c.notUsed, c.control), c.expected) << c.notUsed << c.control;
}

// The page's groups as the page builds them: all enabled when made.
class PduTabStatesTest : public zarn::test::WxAppTest<> {
protected:
    static constexpr int kRows = 8;

    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "pdu", wxDefaultPosition, wxSize(500, 400));
        auto* panel = new wxPanel(frame_);
        canGroup_ = {new wxStaticText(panel, wxID_ANY, "Port"), new wxComboBox(panel, wxID_ANY),
                     new wxStaticText(panel, wxID_ANY, "ID RX 1"), new wxTextCtrl(panel, wxID_ANY, "0xA0610"),
                     new wxStaticText(panel, wxID_ANY, "ID RX 2"), new wxTextCtrl(panel, wxID_ANY, "0xA0611")};
        transmit_ = {new wxStaticText(panel, wxID_ANY, "ID TX"), new wxTextCtrl(panel, wxID_ANY, "0xA0620")};
        for (int row = 0; row < kRows; ++row)
            rows_.push_back({new wxStaticText(panel, wxID_ANY, wxString::Format("Channel %d", row + 1)),
                             new wxChoice(panel, wxID_ANY), new wxTextCtrl(panel, wxID_ANY),
                             new wxSpinCtrl(panel, wxID_ANY), new wxStaticText(panel, wxID_ANY, "Amps"),
                             new wxCheckBox(panel, wxID_ANY, "")});
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }

    // What the page's update does for the mode; the number of groups changed.
    int update(PduTabMode mode)
    {
        const PduTabControlStates states = pduTabControlStates(mode);
        int changed = enablePduControlGroup(canGroup_, states.canGroup) ? 1 : 0;
        changed += enablePduControlGroup(transmit_, states.transmit) ? 1 : 0;
        for (const auto& row : rows_)
            changed += enablePduControlGroup(row, states.channelRows) ? 1 : 0;
        return changed;
    }
    template <std::size_t N>
    static bool all(const std::array<wxWindow*, N>& group, bool enabled)
    {
        for (wxWindow* window : group)
            if (window->IsThisEnabled() != enabled)
                return false;
        return true;
    }
    void expectStates(bool can, bool transmit, bool rows)
    {
        EXPECT_TRUE(all(canGroup_, can));
        EXPECT_TRUE(all(transmit_, transmit));
        for (const auto& row : rows_)
            EXPECT_TRUE(all(row, rows));
    }

    wxFrame* frame_ = nullptr;
    std::array<wxWindow*, 6> canGroup_{};
    std::array<wxWindow*, 2> transmit_{};
    std::vector<std::array<wxWindow*, 6>> rows_;
};

TEST_F(PduTabStatesTest, ModesInTurnAndNothingTheSecondTime)
{
    struct Step {
        const char* what;
        PduTabMode mode;
        int changedGroups;
        bool can;
        bool transmit;
        bool rows;
    };
    const Step steps[] = {
        {"a new page: Not Used", PduTabMode::NotUsed, 2 + kRows, false, false, false},
        {"again", PduTabMode::NotUsed, 0, false, false, false},
        {"Monitor Only", PduTabMode::MonitorOnly, 1, true, false, false},
        {"again", PduTabMode::MonitorOnly, 0, true, false, false},
        {"Control and Monitor", PduTabMode::ControlAndMonitor, 1 + kRows, true, true, true},
        {"again", PduTabMode::ControlAndMonitor, 0, true, true, true},
        {"back to Monitor Only", PduTabMode::MonitorOnly, 1 + kRows, true, false, false},
        {"back to Not Used", PduTabMode::NotUsed, 1, false, false, false},
        {"straight to Control and Monitor", PduTabMode::ControlAndMonitor, 2 + kRows, true, true, true},
        {"straight back to Not Used", PduTabMode::NotUsed, 2 + kRows, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(update(step.mode), step.changedGroups);
        expectStates(step.can, step.transmit, step.rows);
    }
}

TEST_F(PduTabStatesTest, AGroupIsJudgedByItsFirstControl)
{
    // Someone else disabled a later control: the first one is already right,
    // so the group is left as it is.
    canGroup_[3]->Disable();
    EXPECT_FALSE(enablePduControlGroup(canGroup_, true));
    EXPECT_FALSE(canGroup_[3]->IsThisEnabled());
    // The first control's state counts its parents: a disabled page reads as
    // disabled, and enabling sets every control of the group.
    canGroup_[0]->GetParent()->Disable();
    EXPECT_TRUE(enablePduControlGroup(canGroup_, true));
    EXPECT_TRUE(all(canGroup_, true));
    EXPECT_FALSE(enablePduControlGroup(std::span<wxWindow* const>(), true)) << "an empty group";
}

} // namespace
