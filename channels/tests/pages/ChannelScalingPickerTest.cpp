// The conversion cell of a CAN signal: the conversion type it shows ("None"
// for a dead channel), the dialog it opens (one per picker, on the channel's
// unified channel, in the restricted mode, among the CAN-received channels
// only), a dead channel opening nothing, the geometry kept, and pictures.

#include "../model/ChannelDocument.h"
#include "../view/ProgramIcons.h"

#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ConversionPages.h>
#include <channels/pages/ChannelScalingPicker.h>
#include <channels/pages/ChannelScalingPickerDialog.h>
#include <channels/model/ChannelFilterModel.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <string>

namespace scalingpicker_test {

using channels::ChannelScalingPicker;
using channels::ChannelScalingPickerDialog;
using channeltest::FileBuilder;

// The signals ECU Gear and ECU Speed come over CAN; Oil is linear on the
// analogue input AN1.
void canChannels(FileBuilder& f)
{
    // The source type is what sets these channels apart: TID_MOTEC_CAN_SOURCE for the two ECU
    // signals, a plain TID_SOURCE for Oil. The test of the dialog's channel list depends on having
    // both kinds in one setup.
    f.append(f.setupItem, TID_MOTEC_CAN_SOURCE, "CAN1.1");
    f.identityChannel("ECU Gear", "CAN1.1");
    f.append(f.setupItem, TID_MOTEC_CAN_SOURCE, "CAN1.2");
    f.identityChannel("ECU Speed", "CAN1.2");
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.identityChannel("Oil", "AN1");
}

// Each test gets its own document, settings store and frame. The settings live in memory inside
// the fixture, so a dialog geometry saved by one test cannot reach the next, nor the settings of
// the machine the tests run on.
class ChannelScalingPickerTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    // A static function hides the base's one of the same name and gtest calls just this one, so
    // the base's suite setup is called by hand, before the icons and conversion pages are
    // registered. Both registrations are done once for the whole suite.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
        channels::registerConversionPages();
    }
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        // Set before any window exists, so that a dialog finds these settings from its
        // construction on. The lambda holds this fixture's address, so TearDown must take it out
        // again.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        open(canChannels);
        frame_ = new wxFrame(nullptr, wxID_ANY, "signals", zarn::test::inputAreaFor(wxSize(320, 120)), wxSize(320, 120));
        frame_->Show();
    }
    void TearDown() override
    {
        // Destroy on a frame only marks it for deletion; the drained events carry the deletion
        // out. That way the frame and the pickers on it go while the settings source and the
        // document they use are still there, and only then are those two taken down.
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setAppUserSettingsSource(nullptr);
        ChannelDocumentTest::TearDown();
    }
    // Gives the setup's own channel, not the unified one. The picker has to find the unified
    // channel by itself, which the dialog test checks by comparing the editor's channel with
    // unified().
    zarn::GuardedPtr<Channel> signalChannel(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(setupChannel(name));
    }
    // The picker is a child of frame_ and is deleted with it, so the tests keep a plain pointer
    // and never delete it.
    ChannelScalingPicker* makePicker(const char16_t* name)
    {
        return new ChannelScalingPicker(frame_, signalChannel(name), zarn::String(u"CAN Signal Conversion"));
    }
    int openDialogs() const
    {
        int count = 0;
        // A closed dialog can stay in the top-level list until the event loop deletes it. Those
        // waiting in wxPendingDelete are left out, so the count is of dialogs that are still in
        // use.
        for (wxWindow* window : wxTopLevelWindows)
            if (dynamic_cast<ChannelScalingPickerDialog*>(window) && !wxPendingDelete.Member(window))
                ++count;
        return count;
    }

    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
};

TEST_F(ChannelScalingPickerTest, TheCellShowsTheConversionTypeOrNone)
{
    EXPECT_EQ(ChannelScalingPicker::conversionText(signalChannel(u"ECU Gear")), u"Linear (Y=mX+b)");
    // An empty pointer stands for the dead channel, and gives the same text as a picker built on
    // one.
    EXPECT_EQ(ChannelScalingPicker::conversionText({}), u"None");
    ChannelScalingPicker* picker = makePicker(u"ECU Gear");
    EXPECT_EQ(picker->text(), u"Linear (Y=mX+b)");
    EXPECT_FALSE(picker->IsEditable()) << "the text is read-only";
    EXPECT_EQ(picker->button().GetLabel(), "...");
}

TEST_F(ChannelScalingPickerTest, TwoClicksShowOneDialogOnTheUnifiedChannelAmongCanChannels)
{
    ChannelScalingPicker* picker = makePicker(u"ECU Gear");
    picker->onButton();
    ChannelScalingPickerDialog* dialog = picker->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "CAN Signal Conversion");
    EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog->FindWindow(wxID_OK), nullptr) << "edits take effect at once: no OK";
    // Lowering the dialog leaves it open but sends it back, so the second click meets a dialog
    // that exists without being in front. It must return the same pointer and leave the count at
    // 1.
    dialog->Lower();
    picker->onButton();
    EXPECT_EQ(picker->dialog(), dialog) << "the second click shows the open dialog again";
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(openDialogs(), 1);

    channels::ChannelEditor* editor = dialog->editor();
    EXPECT_EQ(editor->mode(), ChannelScalingPicker::kMode);
    EXPECT_EQ(editor->setup(), model);
    EXPECT_EQ(editor->channel().get(), &unified(u"ECU Gear")) << "the unified channel is edited";
    const channels::ChannelFilterModel* list = editor->channelModel().get();
    // The rest reads through this pointer, so a missing list ends the test here. ECU Speed being
    // in the list shows that the filter lets through more than the edited channel itself; Oil
    // being absent shows that it does filter.
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->contains(zarn::GuardedPtr<Channel>(&unified(u"ECU Speed"))));
    EXPECT_FALSE(list->contains(zarn::GuardedPtr<Channel>(&unified(u"Oil")))) << "only CAN-received channels";

    // Close leaves the deletion to the event loop, so the picker's pointer is read after the
    // events are drained. The local dialog pointer is dangling from then on; only picker->dialog()
    // may be used.
    dialog->Close();
    zarn::test::drainEvents();
    EXPECT_EQ(picker->dialog(), nullptr) << "closing destroys it";
    picker->onButton();
    EXPECT_NE(picker->dialog(), nullptr) << "a click after closing opens a new one";
    EXPECT_EQ(openDialogs(), 1);
}

TEST_F(ChannelScalingPickerTest, ADeadChannelOpensNothing)
{
    // Built directly, since makePicker looks a channel up by name and this case needs an empty
    // pointer.
    ChannelScalingPicker* picker = new ChannelScalingPicker(frame_, {}, zarn::String(u"CAN Signal Conversion"));
    EXPECT_EQ(picker->text(), u"None");
    picker->onButton();
    EXPECT_EQ(picker->dialog(), nullptr);
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(ChannelScalingPickerTest, TheDialogReopensWithTheSizeAndPlaceItHad)
{
    ChannelScalingPicker* picker = makePicker(u"ECU Gear");
    picker->onButton();
    ChannelScalingPickerDialog* dialog = picker->dialog();
    ASSERT_NE(dialog, nullptr);
    const wxSize minimum = dialog->GetMinSize();
    EXPECT_EQ(minimum, wxSize(dialog->FromDIP(800), dialog->FromDIP(600)));
    // The new size is the minimum plus 40 by 20, that is 840 by 620 in device-independent pixels.
    // Being above the minimum it is not cut back, and a dialog that merely came back at its
    // minimum would fail the comparison below.
    dialog->SetSize(wxRect(dialog->FromDIP(wxPoint(60, 40)), minimum + dialog->FromDIP(wxSize(40, 20))));
    zarn::test::drainEvents();
    // The rectangle is read back after the events instead of reusing the one asked for, because a
    // window manager may adjust it. The reopened dialog is compared with what the first one really
    // had.
    const wxRect moved = dialog->GetRect();
    dialog->Close();
    zarn::test::drainEvents();
    ASSERT_EQ(picker->dialog(), nullptr);
    EXPECT_TRUE(settings_.contains(ChannelScalingPickerDialog::kGeometryKey));
    picker->onButton();
    ASSERT_NE(picker->dialog(), nullptr);
    EXPECT_EQ(picker->dialog()->GetSize(), moved.GetSize());
    EXPECT_EQ(picker->dialog()->GetPosition(), moved.GetPosition());
}

TEST_F(ChannelScalingPickerTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is in force before the windows are made and ends with the loop's body. The
        // last drain in the body therefore deletes both windows while their theme is still set.
        const zarn::test::ScopedTheme theme(dark);
        // The cell as the signal list holds it, in a frame of the theme.
        auto* cell = new wxFrame(nullptr, wxID_ANY, "cell", wxPoint(200, 200), wxSize(320, 60));
        auto* picker = new ChannelScalingPicker(cell, signalChannel(u"ECU Gear"), zarn::String(u"CAN Signal Conversion"));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(picker, 0, wxEXPAND | wxALL, 8);
        cell->SetSizer(sizer);
        cell->Show();
        cell->Layout();
        cell->Update();
        // The picture is taken from what is on the screen, so the test waits until the frame has
        // been painted there.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*cell); }));
        zarn::test::drainEvents();
        const std::string suffix = dark ? "-dark" : "-light";
        // The frame, since the panel alone draws none of its children.
        EXPECT_TRUE(zarn::test::saveControlPng(*cell, wxString::FromUTF8("ChannelScalingPicker" + suffix)));
        picker->onButton();
        ChannelScalingPickerDialog* dialog = picker->dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->Refresh();
        dialog->Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*dialog); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, wxString::FromUTF8("ChannelScalingPickerDialog" + suffix)));
        // This cell is not frame_, so TearDown knows nothing of it. The dialog and the frame are
        // both removed here, which keeps the light pass's windows out of the dark pass.
        dialog->Close();
        cell->Destroy();
        zarn::test::drainEvents();
    }
}

} // namespace scalingpicker_test
