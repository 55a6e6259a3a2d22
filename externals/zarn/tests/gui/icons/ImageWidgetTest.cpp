/*
 * Checks a widget that shows one icon: its minimum size follows the icon and the window's scale,
 * the picture sits in the middle of a larger widget, and setIcon replaces or clears it. Drawing is
 * checked by calling paintTo on a bitmap, so the frame need not be shown.
 */
#include <gtest/gtest.h>

#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/icons/IconSourceSvg.h"
#include "zarn/gui/wx/icons/ImageWidget.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class ImageWidgetTest : public zarn::test::WxAppTest<> {};

// The widget drawn as its paint handler draws it, also saved with the other
// controls' pictures in the build folder for a look by eye.
wxImage snapshot(ImageWidget& widget, const wxString& name)
{
    const wxBitmap bitmap = zarn::test::controlBitmap(widget, [&](wxDC& dc) { widget.paintTo(dc); });
    EXPECT_TRUE(zarn::test::saveBitmapPng(bitmap, name)) << name;
    return bitmap.ConvertToImage();
}

const char kCircle[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
                       R"(<circle cx="12" cy="12" r="10" fill="#2060c0"/></svg>)";

} // namespace

TEST_F(ImageWidgetTest, ShowsTheIconCentredAtItsMinimumSize)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "image");
    const Icon icon(IconSourceSvg::fromText(kCircle, -1));
    auto* widget = new ImageWidget(frame, icon);
    EXPECT_EQ(widget->GetName(), "zarnpanel");
    const int scale = scaleForWindow(widget);
    // Integer percent of the icon's 24 units: a scale of 150 gives 24 * 150 / 100 = 36 pixels.
    EXPECT_EQ(widget->GetMinSize(), wxSize(24 * scale / 100, 24 * scale / 100));
    EXPECT_EQ(widget->bitmap().GetSize(), widget->GetMinSize());

    widget->SetSize(60, 40);
    const wxImage shot = snapshot(*widget, "ImageWidget");
    ASSERT_TRUE(shot.IsOk());
    // At scale 100 the 24-pixel picture covers columns 18 to 41 and rows 8 to 31 of the 60 x 40
    // widget.
    EXPECT_EQ(shot.GetBlue(30, 20), 0xc0) << "the picture in the middle";
    EXPECT_NE(shot.GetBlue(2, 2), 0xc0) << "background at the edge";

    widget->setIcon(IconSourceScaled::create(wxBitmap(wxImage(10, 6))));
    EXPECT_EQ(widget->GetMinSize(), wxSize(10 * scale / 100, 6 * scale / 100));
    // An empty icon must drop the old bitmap, not keep showing it.
    widget->setIcon(Icon());
    EXPECT_FALSE(widget->bitmap().IsOk());
    // The widget is the frame's child and goes with it.
    frame->Destroy();
}
