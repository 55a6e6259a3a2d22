// Preview tiles of a real setup drawn on a memory DC (saved as a PNG beside
// the build), and stored page pictures decoded by the toolkit.
#include "ScreenTestDocument.h"

#include <screens/pages/ScreenPictureDecoderWx.h>
#include <screens/pages/ScreenPreviewTileRenderer.h>

#include <opalite5/Identifiers.h>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

#include <vector>

using namespace screentest;
using zarn::gui::wx::GridCellRenderInfo;

namespace {

class ScreenPreviewTileTest : public zarn::test::WxAppTest<ScreenDocumentTest> {
protected:
    void TearDown() override
    {
        previews.setSetup(nullptr);
        ScreenDocumentTest::TearDown();
    }
    ScreenPreviewModel previews;
};

TEST(ScreenPreviewTileSize, ThumbnailLeavesRoomForTheTitle)
{
    EXPECT_EQ(ScreenPreviewTileRenderer::thumbnailHeight(100, 13), 71);
    EXPECT_EQ(ScreenPreviewTileRenderer::tileMargin(100), 6);
    EXPECT_EQ(ScreenPreviewTileRenderer::thumbnailHeight(50, 12), 50 - 4 - 6 - 12);
}

TEST_F(ScreenPreviewTileTest, TilesShowTheThumbnailAndTheTitle)
{
    open(8);
    {
        SetupUndoScope scope(*model, u"Colour");
        page(2).setScreenColour(zarn::Rgba{0, 120, 255, 255});
    }
    previews.setSetup(model);
    ScreenPreviewTileRenderer renderer(previews);

    const int width = 160, height = 100;
    wxBitmap target(width * 3, height, 24);
    wxMemoryDC dc(target);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    dc.SetFont(font);
    const int charHeight = dc.GetCharHeight();
    for (int row = 0; row < 3; ++row) {
        GridCellRenderInfo info(nullptr, &dc);
        info.cellRect = info.rect = wxRect(row * width, 0, width, height);
        info.row = row;
        info.font = font;
        info.state = row == 1 ? zarn::gui::wx::kCellSelected : 0;
        renderer.draw(info);
    }
    dc.SelectObject(wxNullBitmap);
    EXPECT_TRUE(zarn::test::saveBitmapPng(target, "ScreenPreviewTiles"));

    const ScreenPreview& second = *previews.item(1);
    const int expected = ScreenPreviewTileRenderer::thumbnailHeight(height, charHeight);
    EXPECT_EQ(second.picture.height(), expected);
    EXPECT_EQ(second.picture.width(), (800 * expected + 240) / 480);
    const wxImage drawn = target.ConvertToImage();
    // The middle of the second tile's thumbnail shows page 2's colour.
    const int y = ScreenPreviewTileRenderer::tileMargin(height) + expected / 2;
    EXPECT_EQ(drawn.GetRed(width + width / 2, y), 0);
    EXPECT_EQ(drawn.GetGreen(width + width / 2, y), 120);
    EXPECT_EQ(drawn.GetBlue(width + width / 2, y), 255);
    // The title's band below holds text of another colour than the background.
    bool inked = false;
    const int top = height - charHeight - ScreenPreviewTileRenderer::tileMargin(height) - 1;
    for (int yy = top; yy < top + charHeight && !inked; ++yy)
        for (int x = width; x < 2 * width && !inked; ++x)
            inked = drawn.GetRed(x, yy) < 128;
    EXPECT_TRUE(inked);
}

TEST_F(ScreenPreviewTileTest, StoredPicturesDecodeThroughTheToolkit)
{
    screens::installScreenPictureDecoder();
    wxImage picture(4, 2);
    picture.SetRGB(wxRect(0, 0, 4, 2), 10, 20, 30);
    wxMemoryOutputStream out;
    ASSERT_TRUE(picture.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());

    open(2);
    {
        SetupUndoSuspension quiet(*model);
        page(3).item()->setValue(VID_DATA, bytes.data(), uint32_t(bytes.size()));
    }
    const zarn::raster::AggCanvas decoded = page(3).thumbnail();
    ASSERT_EQ(decoded.width(), 4);
    EXPECT_EQ(decoded.pixel(3, 1), (zarn::Rgba{10, 20, 30, 255}));

    const uint8_t junk[] = {1, 2, 3, 4, 5};
    {
        SetupUndoSuspension quiet(*model);
        page(3).item()->setValue(VID_DATA, junk, sizeof junk);
    }
    EXPECT_EQ(page(3).thumbnail().width(), 0);
    EXPECT_EQ(screens::decodeScreenPicture({}).width(), 0);
}

} // namespace
