// The add-signal dialog of the transmit page driven as a user would, over a
// real document: "Channel" checked when it opens, the 18 special types in
// order, the last control touched deciding the kind, OK handing back the
// choice and Cancel nothing, and pictures in both themes.

#include "SignalPropertiesSetup.h"

#include <can/view/AddCanTransmitSignalDialog.h>

#include <channels/model/ChannelFilterModel.h>
#include <setup/channels/Channel.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace addtransmitsignaltest {

namespace gw = zarn::gui::wx;
namespace test = zarn::test;
using can::AddCanTransmitSignalDialog;
using signalproperties::utf8;
using zarn::String;

class AddCanTransmitSignalDialogTest : public signalproperties::SignalSetup<test::WxAppTest<::testing::Test>> {
public:
    void SetUp() override
    {
        SignalSetup::SetUp();
        signal("Engine Speed");
        signal("Oil Pressure");
        setup->flushNodeNotifications();
        frame = new wxFrame(nullptr, wxID_ANY, "page", wxPoint(40, 40), wxSize(400, 300));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        test::drainEvents();
        SignalSetup::TearDown();
    }

    static void press(wxWindow& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }
    // A real click in the middle of the window.
    static void click(wxWindow& window)
    {
        wxUIActionSimulator sim;
        const wxRect rect = window.GetScreenRect();
        ASSERT_TRUE(test::movePointer(sim, rect.GetPosition() + rect.GetSize() / 2));
        sim.MouseClick();
        test::drainEvents();
    }
    // The list's row that shows the name; -1 when none does.
    static int rowNamed(const AddCanTransmitSignalDialog& dialog, const char* name)
    {
        const zarn::Model& shown = dialog.hidingProxy();
        for (int row = 0; row < shown.rowCount(zarn::ModelIndex::invalid()); ++row)
            if (utf8(shown.text(shown.index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole)) == name)
                return row;
        return -1;
    }
    // A real click on the row of that channel in the dialog's list.
    static void clickChannel(AddCanTransmitSignalDialog& dialog, const char* name)
    {
        gw::ModelGridAuto& grid = *dialog.grid();
        const int row = rowNamed(dialog, name);
        ASSERT_GE(row, 0) << name;
        const wxRect cell = grid.rowRect(row);
        wxUIActionSimulator sim;
        ASSERT_TRUE(
            test::movePointer(sim, grid.viewport()->ClientToScreen(wxPoint(cell.x + 20, cell.y + cell.height / 2))));
        sim.MouseClick();
        ASSERT_TRUE(test::waitUntil([&] {
            return dialog.getChannel().get() != nullptr && utf8(dialog.getChannel()->name()) == name;
        }));
    }
    static AddCanTransmitSignalDialog* showing()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<AddCanTransmitSignalDialog*>(window); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }
    // Runs the steps inside the dialog's modal loop; what ShowModal returned.
    int runModal(AddCanTransmitSignalDialog& dialog, std::function<void(AddCanTransmitSignalDialog&)> steps)
    {
        frame->CallAfter([steps = std::move(steps)] {
            ASSERT_TRUE(test::waitUntil([] { return showing() != nullptr; }));
            AddCanTransmitSignalDialog& shown = *showing();
            ASSERT_TRUE(test::activate(shown));
            steps(shown);
        });
        return dialog.ShowModal();
    }

    wxFrame* frame = nullptr;
};

TEST_F(AddCanTransmitSignalDialogTest, OpensOnChannelWithTheSpecialTypesInOrder)
{
    AddCanTransmitSignalDialog dialog(frame, setup.get());
    EXPECT_TRUE(dialog.channelRadio()->GetValue());
    EXPECT_FALSE(dialog.specialRadio()->GetValue());
    EXPECT_FALSE(dialog.isSpecialType());
    EXPECT_EQ(utf8(gw::fromWx(dialog.specialRadio()->GetLabel())), "Special Type");
    EXPECT_EQ(utf8(gw::fromWx(dialog.channelRadio()->GetLabel())), "Channel");

    auto& box = *dialog.specialTypeBox();
    std::vector<int> codes;
    for (int i = 0; i < box.count(); ++i)
        codes.push_back(box.valueAt(i));
    EXPECT_EQ(codes, (std::vector<int>{12, 13, 14, 15, 16, 39, 40, 41, 36, 37, 38, 42, 17, 48, 49, 18, 43, 46}));
    EXPECT_EQ(utf8(box.itemText(0)), "Hour");
    EXPECT_EQ(utf8(box.itemText(17)), "Setup Name");
    EXPECT_EQ(dialog.specialType(), 12);
    // The channels a transmit signal may send.
    EXPECT_GE(rowNamed(dialog, "Engine Speed"), 0);
    EXPECT_GE(rowNamed(dialog, "Oil Pressure"), 0);
}

TEST_F(AddCanTransmitSignalDialogTest, TheLastControlTouchedDecides)
{
    test::UiInputLock lock;
    AddCanTransmitSignalDialog* seen = nullptr;
    AddCanTransmitSignalDialog dialog(frame, setup.get());
    const int answer = runModal(dialog, [&](AddCanTransmitSignalDialog& shown) {
        seen = &shown;
        // A special type picked checks "Special Type".
        shown.specialTypeBox()->setSelection(17);
        EXPECT_TRUE(shown.specialRadio()->GetValue());
        EXPECT_TRUE(shown.isSpecialType());
        EXPECT_EQ(shown.specialType(), 46);
        // A channel clicked checks "Channel" again.
        clickChannel(shown, "Oil Pressure");
        EXPECT_TRUE(shown.channelRadio()->GetValue());
        EXPECT_FALSE(shown.isSpecialType());
        // The radio itself, clicked, turns back to the special type.
        click(*shown.specialRadio());
        ASSERT_TRUE(test::waitUntil([&] { return shown.specialRadio()->GetValue(); }));
        // The toolkit animates the radio's mark: the picture waits for its end.
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        test::waitUntil([&] { return std::chrono::steady_clock::now() > settled; });
        test::drainEvents();
        for (const bool dark : {false, true}) {
            const test::ScopedTheme theme(dark);
            shown.Refresh();
            shown.Update();
            test::drainEvents();
            EXPECT_TRUE(test::saveControlPng(shown, dark ? "AddCanTransmitSignalDialog-dark"
                                                         : "AddCanTransmitSignalDialog-light"));
        }
        press(*shown.okButton());
    });
    EXPECT_EQ(seen, &dialog);
    EXPECT_EQ(answer, wxID_OK);
    const can::AddCanTransmitSignalChoice choice = dialog.choice();
    EXPECT_TRUE(choice.special);
    EXPECT_EQ(choice.type, 46);
    EXPECT_FALSE(choice.channel.get());
}

TEST_F(AddCanTransmitSignalDialogTest, OkHandsBackTheChannelAndCancelNothing)
{
    test::UiInputLock lock;
    const size_t before = static_cast<size_t>(history.position());
    {
        AddCanTransmitSignalDialog dialog(frame, setup.get());
        const int answer = runModal(dialog, [&](AddCanTransmitSignalDialog& shown) {
            clickChannel(shown, "Engine Speed");
            press(*shown.okButton());
        });
        EXPECT_EQ(answer, wxID_OK);
        const can::AddCanTransmitSignalChoice choice = dialog.choice();
        EXPECT_FALSE(choice.special);
        ASSERT_TRUE(choice.channel.get());
        EXPECT_EQ(utf8(choice.channel->name()), "Engine Speed");
    }
    {
        AddCanTransmitSignalDialog dialog(frame, setup.get());
        const int answer = runModal(dialog, [&](AddCanTransmitSignalDialog& shown) {
            clickChannel(shown, "Oil Pressure");
            press(*shown.cancelButton());
        });
        EXPECT_EQ(answer, wxID_CANCEL);
    }
    // Choosing writes nothing: the page makes the signal.
    EXPECT_EQ(static_cast<size_t>(history.position()), before);
}

TEST_F(AddCanTransmitSignalDialogTest, WithoutASetupTheListIsEmpty)
{
    AddCanTransmitSignalDialog dialog(frame, nullptr);
    EXPECT_EQ(dialog.pickerModel().rowCount(zarn::ModelIndex::invalid()), 0);
    EXPECT_FALSE(dialog.choice().channel.get());
    EXPECT_EQ(dialog.choice().type, 11);
}

} // namespace addtransmitsignaltest
