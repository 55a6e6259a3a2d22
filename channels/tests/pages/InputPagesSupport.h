#pragma once
// What the case and on-change page tests share: a setup of realistic
// channels, a frame on the screen holding one page, the selection dialog
// answered as a user would, and pictures in both themes.

#include "../model/InputRowsDocument.h"
#include "../view/ProgramHelpIds.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelPickerModel.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelSelectionDialog.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>


#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace inputpages_test {

using channeltest::FileBuilder;

// Engine RPM, Oil Pressure, Water Temp, Throttle and Gear on three sources;
// Shift Light, a case channel whose rows are the first `caseRows` of those
// with the values 1, 2, 3 ...; Display Wake with a linear sensor.
inline void vehicle(FileBuilder& f, int caseRows = 3)
{
    for (const char* source : {"AN1", "AN2", "AN3"})
        f.append(f.setupItem, TID_SOURCE, source);
    static const char* const inputs[] = {"Engine RPM", "Oil Pressure", "Water Temp", "Throttle", "Gear"};
    static const char* const sources[] = {"AN1", "AN2", "AN3", "AN1", "AN2"};
    for (int i = 0; i < 5; ++i)
        f.identityChannel(inputs[i], sources[i]);
    f.append(f.setupItem, TID_CASE, "shift case");
    OP5_ITEM shift = f.output("Shift Light");
    f.link("Shift Light", 65, "shift case");
    for (int row = 0; row < caseRows; ++row) {
        OP5_ITEM entry = f.append(shift, TID_GROUP, nullptr);
        f.set(entry, VID_DOUBLE, 1.0 + row);
        f.link(shift, static_cast<uint16_t>(row + 1), inputs[row % 5]);
    }
    f.append(f.setupItem, TID_SCALAR, "wake scalar");
    f.set("wake scalar", VID_MULTIPLIER, 1.0);
    f.output("Display Wake");
    f.link("Display Wake", 65, "wake scalar");
}

class InputPageTest : public zarn::test::WxAppTest<channeltest::InputRowsDocument<>> {
protected:
    void SetUp() override
    {
        InputRowsDocument::SetUp();
        // The windows tag their controls with the program's help ids.
        ASSERT_TRUE(channeltest::useProgramHelpIds());
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        channels::installChannelColumnEditors();
        channels::installNumberColumnEditor();
    }
    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        frame_ = nullptr;
        zarn::test::drainEvents();
        channels::setChannelPickerEditor({});
        channels::setNumberCellEditor({});
        zarn::setAppUserSettingsSource({});
        InputRowsDocument::TearDown();
    }
    // A frame on the screen; the page is made on it by the caller.
    wxFrame* makeFrame(const wxSize& size = wxSize(520, 360))
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "page");
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(frame_->FromDIP(size)), frame_->FromDIP(size)));
        return frame_;
    }
    void show(wxWindow& page)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(&page, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        zarn::test::drainEvents();
    }
    // Runs `add` (which shows the selection dialog modally) and answers the
    // dialog: the channels chosen in order, then OK (or Cancel for none).
    // Whether the dialog showed.
    bool answerDialog(const std::function<channels::ChannelSelectionDialog*()>& dialog,
                      std::initializer_list<const char16_t*> chosen, const std::function<void()>& add)
    {
        bool shown = false;
        wxTheApp->CallAfter([&] {
            channels::ChannelSelectionDialog* open = dialog();
            if (!open)
                return;
            shown = open->IsModal();
            if (chosen.size() == 0) {
                open->onEscape();
                return;
            }
            zarn::ModelSelection selection;
            for (const char16_t* name : chosen)
                selection.add(zarn::ModelIndex(open->pickerModel().rowOf(pick(name)), 0));
            open->grid()->setBaseSelection(selection);
            open->onAffirmative();
        });
        add();
        zarn::test::drainEvents();
        return shown;
    }
    void pictures(wxWindow& page, const char* name)
    {
        page.Refresh();
        page.Update();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(page); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(page, name));
    }

    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
};

} // namespace inputpages_test
