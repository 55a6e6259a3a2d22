/*
 * Checks when ComboBoxNative tells its listeners about a change and how it answers the keyboard. A
 * change made from code or by key has to arrive once, a silent one not at all, and a selection
 * that stays the same brings no report. The fixture's make builds a combo of three items and
 * records both signals in vectors, which the tests compare. The last two tests type real keys, so
 * they first activate the frame and give the combo the focus.
 */
#include <gtest/gtest.h>

#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/combo/ComboBoxNative.h"
#include "zarn/gui/wx/core/App.h"

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ComboBoxNativeTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "native combos", test::inputAreaFor(wxSize(420, 240)), wxSize(420, 240));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    // Connects the slots only after the items are in, so nothing reported while filling the list
    // gets into the vectors.
    ComboBoxNative* make(long style)
    {
        auto* combo = new ComboBoxNative(panel_, style);
        combo->appendItems({u"Alpha", u"Beta", u"Apple"});
        combo->SetSize(wxRect(10, 10, 200, -1));
        combo->indexChanged().connect([this](int i) { indexes.push_back(i); });
        combo->textChanged().connect([this](const String& t) { texts.push_back(t); });
        return combo;
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::vector<int> indexes;
    std::vector<String> texts;
};

TEST_F(ComboBoxNativeTest, SelectionFromCodeReportsOnceOnAChange)
{
    ComboBoxNative* combo = make(wxCB_READONLY);
    EXPECT_EQ(combo->GetName(), "comboBox");
    combo->setSelection(1);
    combo->setSelection(1);
    // There are three items, so 7 is out of range and is ignored without a report.
    combo->setSelection(7);
    EXPECT_EQ(indexes, std::vector<int>{1});
    EXPECT_EQ(texts, std::vector<String>{u"Beta"});
    combo->setSelection(-1);
    EXPECT_EQ(indexes, (std::vector<int>{1, -1}));
    EXPECT_EQ(combo->text(), u"");
    // Delivers what is still queued, so a late toolkit event for the same changes would show up as
    // a third entry.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(indexes.size(), 2u) << "no second report through the toolkit's event";
}

TEST_F(ComboBoxNativeTest, SetTextReportsButSetTextSilentlyDoesNot)
{
    ComboBoxNative* combo = make(0);
    // A silent change also counts as the last known state. Selecting the same item afterwards is
    // therefore no change and reports nothing.
    combo->setTextSilently(u"Apple");
    EXPECT_EQ(combo->selection(), 2);
    EXPECT_TRUE(indexes.empty());
    combo->setSelection(2);
    EXPECT_TRUE(indexes.empty()) << "already taken as reported";
    combo->setText(u"Beta");
    EXPECT_EQ(indexes, std::vector<int>{1});
    EXPECT_EQ(combo->itemText(0), u"Alpha");
    EXPECT_EQ(combo->itemText(3), u"");
    EXPECT_EQ(combo->clientObject(0), nullptr);
    combo->clear();
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(ComboBoxNativeTest, KeysTypeAheadStepAndActivate)
{
    test::UiInputLock lock;
    test::WxAssertCounter asserts;
    ComboBoxNative* combo = make(wxCB_READONLY);
    int activations = 0;
    combo->activated().connect([&activations] { ++activations; });
    combo->setSelection(0);
    // Drops the report of the selection made just above, leaving only what the keys cause.
    indexes.clear();
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*combo));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    // A small a finds the next item starting with that letter, ignoring case: from Alpha on to
    // Apple, item 2.
    ASSERT_TRUE(arrivals.type(sim, 'a'));
    EXPECT_EQ(combo->selection(), 2);
    ASSERT_TRUE(arrivals.type(sim, WXK_UP));
    EXPECT_EQ(combo->selection(), 1);
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    EXPECT_EQ(combo->selection(), 2);
    // The fourth key moves nothing and must not report, which is why only three indexes are
    // expected below.
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    EXPECT_EQ(combo->selection(), 2) << "stays on the last";
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    test::drainEvents();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(indexes, (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(ComboBoxNativeTest, TabMovesTheFocusOnAndShiftTabBack)
{
    test::UiInputLock lock;
    // wx moves the focus through siblings in the order of their creation, so one field is made
    // before the combo and one after it.
    auto* before = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(10, 60), wxSize(100, -1));
    ComboBoxNative* combo = make(0);
    auto* after = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(10, 100), wxSize(100, -1));
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*combo));
    wxUIActionSimulator sim;
    sim.Char(WXK_TAB);
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == after; }));
    ASSERT_TRUE(test::focus(*combo));
    sim.Char(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == before; }));
}

} // namespace
