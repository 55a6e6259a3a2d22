#pragma once
// The window tests of the pickers: the toolkit with the program's icons, a
// setup with channels of mixed case, a hidden one and a text sensor, and a
// frame in the input area to hold the windows.

#include "../model/PickerDocument.h"
#include "../view/ProgramIcons.h"

#include <opalite5/Identifiers.h>

#include <wx/frame.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/model/Model.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <string>
#include <vector>

namespace pickertest {

class PickerWindowTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    zarn::test::UiInputLock inputAreaLock_;

    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        open(channeltest::pickerDocument);
        frame_ = new wxFrame(nullptr, wxID_ANY, "setup", zarn::test::inputAreaFor(wxSize(400, 120)), wxSize(400, 120));
        frame_->Show();
        zarn::test::drainEvents();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        ChannelDocumentTest::TearDown();
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) const { return zarn::GuardedPtr<Channel>(&unified(name)); }
    static std::vector<std::string> texts(const zarn::Model& model)
    {
        std::vector<std::string> out;
        for (int row = 0; row < model.rowCount(); ++row)
            out.push_back(zarn::toUtf8(model.text(model.index(row, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole)));
        return out;
    }

    wxFrame* frame_ = nullptr;
};

} // namespace pickertest
