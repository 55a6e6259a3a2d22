#pragma once
// What the value page tests share: a document with an undo history, a frame
// for the page under test, the user's typing into a number edit, the
// refusals shown to the user, and the pictures of a page in both themes.

#include "../model/ChannelDocument.h"
#include "../view/ProgramIcons.h"

#include <channels/pages/ChannelEditorPage.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"


#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace valuepage_test {

class ValuePageTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        zarn::setExceptionMessageHandler([this](const zarn::String& text) { refusals.push_back(zarn::toUtf8(text)); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "page", zarn::test::inputAreaFor(wxSize(480, 320)), wxSize(480, 320));
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setExceptionMessageHandler({});
        ChannelDocumentTest::TearDown();
    }

    zarn::GuardedPtr<Channel> channel(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(&unified(name));
    }
    SetupItem& channelItem(const char16_t* name) const { return *unified(name).primaryChannel()->item(); }

    // The user replaces the edit's text and leaves it, which commits it.
    static void userTypes(zarn::gui::wx::TextEdit& edit, const char* text)
    {
        edit.SelectAll();
        edit.WriteText(wxString::FromUTF8(text));
        edit.TransferDataFromWindow();
    }

    template <class T>
    static std::optional<T> valueOf(const SetupItem& item, uint16_t vid)
    {
        T value{};
        if (!item.getValueTP<T>(vid, &value))
            return std::nullopt;
        return value;
    }

    // The page made by make, bound by bind, in a frame of that size, in
    // light and dark; the pictures are named after the page.
    // ready: what must be on screen besides the page's first paint.
    void pictures(const std::string& name, const wxSize& size, const std::function<wxWindow*(wxWindow*)>& make,
                  const std::function<bool(wxWindow&)>& ready = {})
    {
        for (const bool dark : {false, true}) {
            const zarn::test::ScopedTheme theme(dark);
            auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(name), wxDefaultPosition, size);
            frame->SetSize(wxRect(zarn::test::inputAreaFor(frame->FromDIP(size)), frame->FromDIP(size)));
            wxWindow* page = make(frame);
            frame->Show();
            frame->Layout();
            page->Refresh();
            page->Update();
            zarn::test::drainEvents();
            ASSERT_TRUE(zarn::test::waitUntil(
                [&] { return zarn::test::isPaintedOnScreen(*page) && (!ready || ready(*page)); }));
            zarn::test::drainEvents();
            EXPECT_TRUE(zarn::test::saveControlPng(*page, wxString::FromUTF8(name + (dark ? "-dark" : "-light"))));
            frame->Destroy();
            zarn::test::drainEvents();
        }
    }

    wxFrame* frame_ = nullptr;
    std::vector<std::string> refusals;
};

} // namespace valuepage_test
