#pragma once
// What the conversion page tests share: a frame on the screen holding one
// page on a document, bound to channels by name; the program's icons; a
// user's click on a check box; and the page's pictures in both themes.

#include "../model/ChannelDocument.h"
#include "../view/ProgramIcons.h"

#include <setup/channels/Channel.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace conversionpage_test {

// As the user's click on the box.
inline void click(zarn::gui::wx::CheckBox& box)
{
    box.wxCheckBox::SetValue(!box.GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetValue() ? 1 : 0);
    box.GetEventHandler()->ProcessEvent(event);
}

template <class Page>
class ConversionPageTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void TearDown() override
    {
        if (frame_)
            frame_->Destroy();
        frame_ = nullptr;
        page_ = nullptr;
        zarn::test::drainEvents();
        ChannelDocumentTest::TearDown();
    }

    // A new frame inside the screen, holding a new page.
    Page& makePage(const wxSize& size)
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxDefaultSize);
        page_ = new Page(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(page_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->SetSize(wxRect(zarn::test::inputAreaFor(frame_->FromDIP(size)), frame_->FromDIP(size)));
        frame_->Show();
        frame_->Layout();
        return *page_;
    }
    // The page (made when there is none) bound to the named channel.
    Page& bind(const char16_t* name, const wxSize& size = wxSize(720, 380))
    {
        Page& page = page_ ? *page_ : makePage(size);
        page.setChannel(zarn::GuardedPtr<Channel>(&unified(name)));
        return page;
    }
    // A page made under each theme, as the program makes its windows, bound
    // to the channel and saved as <name>-light and <name>-dark.
    void savePictures(const char* name, const char16_t* channel, const wxSize& size)
    {
        for (const bool dark : {false, true}) {
            const zarn::test::ScopedTheme theme(dark);
            if (frame_)
                frame_->Destroy();
            zarn::test::drainEvents();
            page_ = nullptr;
            Page& page = bind(channel, size);
            frame_->Layout();
            frame_->Refresh();
            frame_->Update();
            ASSERT_TRUE(zarn::test::waitUntil(
                [&] { return zarn::test::isPaintedOnScreen(page) && zarn::test::showsText(page); }));
            zarn::test::drainEvents();
            EXPECT_TRUE(zarn::test::saveControlPng(page, wxString(name) + (dark ? "-dark" : "-light")));
        }
    }

    wxFrame* frame_ = nullptr;
    Page* page_ = nullptr;
};

} // namespace conversionpage_test
