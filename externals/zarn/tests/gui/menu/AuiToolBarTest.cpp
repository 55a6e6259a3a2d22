#include <gtest/gtest.h>

#include <wx/artprov.h>
#include <wx/frame.h>

#include "zarn/gui/wx/menu/AuiToolBar.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

class AuiToolBarTest : public test::WxAppTest<> {};

TEST_F(AuiToolBarTest, KeepsItsSizeAndDrawsAPlainBackground)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "tool bar");
    auto* bar = new gui::wx::AuiToolBar(frame);
    EXPECT_EQ(bar->GetWindowStyleFlag() & 0x104, 0x104);
    bar->SetSize(30, 20);
    for (int i = 0; i < 5; ++i)
        bar->AddTool(wxID_HIGHEST + i, "tool", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR, wxSize(16, 16)));
    bar->Realize();
    EXPECT_EQ(bar->GetSize(), wxSize(30, 20));
    frame->Destroy();
}

} // namespace
} // namespace zarn
