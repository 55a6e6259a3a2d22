// Box sizer gaps, the fill sizer, the custom dialog's endings and the
// registry of dockable window classes.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"
#include "zarn/gui/wx/core/WindowClassRegistry.h"

using zarn::String;
namespace gw = zarn::gui::wx;

namespace {

class BoxSizerFixture : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "sizers"); }
    void TearDown() override { frame_->Destroy(); }

    // Makes an item of known minimum size, which is what CalcMin adds up. The frame is the parent
    // and deletes the panel; the sizers in the tests are locals that free their items but not the
    // windows.
    wxWindow* fixed(int width, int height)
    {
        auto* window = new wxPanel(frame_);
        window->SetMinSize(wxSize(width, height));
        return window;
    }

    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(BoxSizerFixture, BoxSizerKeepsItsGapBetweenItems)
{
    gw::BoxSizer row(wxHORIZONTAL, 7);
    row.Add(fixed(20, 10));
    // A single item gets no gap, neither before nor after it.
    EXPECT_EQ(row.CalcMin(), wxSize(20, 10));
    row.Add(fixed(30, 12));
    // Inserting at the front must create a gap too, now between the new item and the old first
    // one. The width becomes 5 + 7 + 20 + 7 + 30 = 69, and the height is that of the tallest item,
    // 12.
    row.Insert(0, fixed(5, 5)); // before the first item
    EXPECT_EQ(row.CalcMin(), wxSize(5 + 7 + 20 + 7 + 30, 12));

    gw::BoxSizer column(wxVERTICAL, 4);
    for (int i = 0; i < 3; ++i)
        column.Add(fixed(10, 10));
    // Three items have two gaps: 30 + 8 = 38.
    EXPECT_EQ(column.CalcMin(), wxSize(10, 3 * 10 + 2 * 4));

    gw::BoxSizer noGap(wxVERTICAL, 0);
    noGap.Add(fixed(10, 10));
    noGap.Add(fixed(10, 10));
    EXPECT_EQ(noGap.CalcMin(), wxSize(10, 20));
    EXPECT_GT(gw::standardSpacing(), 0);
    EXPECT_EQ(gw::standardSpacing(), gw::standardSpacing());
}

TEST_F(BoxSizerFixture, FillSizerGivesTheChildTheWholeWindowLessTheBorder)
{
    auto* panel = new wxPanel(frame_);
    panel->SetSizer(new wxBoxSizer(wxHORIZONTAL)); // replaced and deleted
    auto* child = new wxPanel(panel);
    child->SetMinSize(wxSize(40, 30));

    wxBoxSizer* sizer = gw::setFillSizer(panel, 6, new wxSizerItem(child));
    EXPECT_EQ(panel->GetSizer(), sizer);
    EXPECT_EQ(sizer->GetOrientation(), wxVERTICAL);
    wxSizerItem* item = sizer->GetItem(child);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetProportion(), 1);
    // The mask ignores other flags the item may carry.
    EXPECT_EQ(item->GetFlag() & (wxALL | wxEXPAND), wxALL | wxEXPAND);
    EXPECT_EQ(item->GetBorder(), 6);
    // The call also fits the panel to its content: 40 + 2 * 6 = 52 wide and 30 + 2 * 6 = 42 high.
    EXPECT_EQ(panel->GetClientSize(), wxSize(52, 42));

    panel->SetClientSize(200, 100);
    panel->Layout();
    // The border is taken off on each side: 200 - 12 = 188 and 100 - 12 = 88, starting at 6, 6.
    EXPECT_EQ(child->GetRect(), wxRect(6, 6, 188, 88));
}

TEST_F(BoxSizerFixture, CustomDialogEndsWithOkOrCancel)
{
    // A modal dialog may take the display's keyboard focus from a test driving input.
    zarn::test::UiInputLock inputLock;
    for (const bool accept : {true, false}) {
        gw::CustomDialog dialog(frame_, "custom");
        dialog.setContent(new wxPanel(&dialog));
        // ShowModal() blocks until the dialog ends, so the ending is queued beforehand and runs
        // inside the modal loop.
        dialog.CallAfter([&dialog, accept] { accept ? dialog.accept() : dialog.cancel(); });
        EXPECT_EQ(dialog.ShowModal(), accept ? 5100 : 5101);
    }

    gw::CustomDialog modeless(frame_, "modeless");
    modeless.Show();
    // No modal loop runs here, so accept() has to store the return code and hide the dialog
    // itself.
    modeless.accept();
    EXPECT_EQ(modeless.GetReturnCode(), 5100);
    EXPECT_FALSE(modeless.IsShown());
}

TEST(WindowClassRegistryTest, NamesMatchInAnyCase)
{
    int made = 0;
    // The factory returns null because only its calls matter: the counter shows which registration
    // was used and how often.
    gw::registerWindowClass(String(u"{A1}"), String(u"ChannelMonitorPanel"), [&made](wxWindow*) {
        ++made;
        return static_cast<wxWindow*>(nullptr);
    });
    // The name comes back in the spelling it was registered with, although lookups by name ignore
    // case.
    EXPECT_EQ(gw::windowClassName(String(u"{A1}")), String(u"ChannelMonitorPanel"));
    EXPECT_FALSE(gw::windowClassName(String(u"{B2}")).has_value());

    for (const char16_t* name : {u"channelmonitorpanel", u"CHANNELMONITORPANEL", u"ChannelMonitorPanel"}) {
        auto factory = gw::windowClassFactory(String(name));
        ASSERT_TRUE(factory) << zarn::toUtf8(String(name));
        factory(nullptr);
    }
    EXPECT_EQ(made, 3);
    EXPECT_FALSE(gw::windowClassFactory(String(u"OtherPanel")));

    // Registering again replaces both entries.
    gw::registerWindowClass(String(u"{A1}"), String(u"CHANNELmonitorPanel"), [&made](wxWindow*) {
        made += 10;
        return static_cast<wxWindow*>(nullptr);
    });
    EXPECT_EQ(gw::windowClassName(String(u"{A1}")), String(u"CHANNELmonitorPanel"));
    gw::windowClassFactory(String(u"channelMONITORpanel"))(nullptr);
    // The three earlier calls plus 10 make 13. If the first factory were still called as well, the
    // count would be 14.
    EXPECT_EQ(made, 13);
}

namespace {
// Two archived window classes, told apart by their run-time type.
class RegistryLogPanel : public wxPanel {
public:
    using wxPanel::wxPanel;
};
class RegistryChartPanel : public wxPanel {
public:
    using wxPanel::wxPanel;
};
// This test creates real windows and so needs the application that the base sets up, whereas the
// plain registry test above passes only null windows.
class WindowClassRegistryFixture : public zarn::test::WxAppTest<> {};
} // namespace

// The dock components and the workspace windows are registered apart; a
// window is named by its own class, whatever reference it is seen through.
TEST_F(WindowClassRegistryFixture, TwoRegistriesByRunTimeType)
{
    auto& dock = gw::WindowClassRegistry::dockComponents();
    auto& windows = gw::WindowClassRegistry::windows();
    ASSERT_NE(&dock, &windows);
    EXPECT_EQ(&dock, &gw::WindowClassRegistry::dockComponents()) << "one per process";

    windows.registerClass<RegistryLogPanel>(u"LogPanel", [](wxWindow* parent) { return new RegistryLogPanel(parent); });
    dock.registerClass<RegistryChartPanel>(u"ChartPanel",
                                           [](wxWindow* parent) { return new RegistryChartPanel(parent); });

    auto* frame = new wxFrame(nullptr, wxID_ANY, "registry");
    // Creators are found in any case here too; the name registered was "LogPanel".
    const auto make = windows.creator(u"logpanel");
    ASSERT_TRUE(make);
    wxWindow* made = make(frame);
    EXPECT_NE(dynamic_cast<RegistryLogPanel*>(made), nullptr);
    EXPECT_EQ(made->GetParent(), frame);
    // The static type is now plain wxWindow, so the right name can only come from the object's
    // run-time type.
    const wxWindow& seen = *made;
    EXPECT_EQ(windows.className(seen), zarn::String(u"LogPanel"));
    EXPECT_FALSE(dock.className(seen).has_value()) << "not a dock component";
    EXPECT_FALSE(windows.creator(u"ChartPanel")) << "a dock component only";
    EXPECT_TRUE(dock.creator(u"CHARTPANEL"));
    EXPECT_FALSE(windows.className(static_cast<const wxWindow&>(*frame)).has_value()) << "never registered";
    // The panel goes with its parent frame and needs no deletion of its own.
    frame->Destroy();
}
