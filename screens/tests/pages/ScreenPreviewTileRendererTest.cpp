// Preview tiles of a real setup drawn on a memory DC (saved as a PNG beside
// the build), and stored page pictures decoded by the toolkit.
#include "ScreenTestDocument.h"

#include <screens/pages/ScreenPictureDecoderWx.h>
#include <screens/pages/ScreenPreviewTileRenderer.h>

#include <opalite/Session.h>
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
    // The height is what remains after the text line, two margins and 4 pixels more: 100 - 13 - 2
    // * 6 - 4 = 71.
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
    // The default GUI font differs between machines, so the expected height is worked out from its
    // measured line height instead of being a fixed number.
    const int charHeight = dc.GetCharHeight();
    for (int row = 0; row < 3; ++row) {
        GridCellRenderInfo info(nullptr, &dc);
        info.cellRect = info.rect = wxRect(row * width, 0, width, height);
        info.row = row;
        info.font = font;
        // The middle tile is drawn as selected, and it is the one whose pixels are checked, so
        // selection must not tint the thumbnail.
        info.state = row == 1 ? static_cast<int>(zarn::gui::wx::kCellSelected) : 0;
        renderer.draw(info);
    }
    // wxWidgets wants a bitmap selected out of its DC before other code uses it; saving and
    // converting it below depend on this.
    dc.SelectObject(wxNullBitmap);
    EXPECT_TRUE(zarn::test::saveBitmapPng(target, "ScreenPreviewTiles"));

    const ScreenPreview& second = *previews.item(1);
    const int expected = ScreenPreviewTileRenderer::thumbnailHeight(height, charHeight);
    EXPECT_EQ(second.picture.height(), expected);
    // Adding half of 480 before the integer division rounds to the nearest pixel: a height of 71
    // gives 57040 / 480, so 118.
    EXPECT_EQ(second.picture.width(), (800 * expected + 240) / 480);
    const wxImage drawn = target.ConvertToImage();
    // The middle of the second tile's thumbnail shows page 2's colour.
    const int y = ScreenPreviewTileRenderer::tileMargin(height) + expected / 2;
    EXPECT_EQ(drawn.GetRed(width + width / 2, y), 0);
    EXPECT_EQ(drawn.GetGreen(width + width / 2, y), 120);
    EXPECT_EQ(drawn.GetBlue(width + width / 2, y), 255);
    // The title's band below holds text of another colour than the background.
    bool inked = false;
    // The band lies one margin and a pixel above the tile's bottom: with a line height of 13 it
    // covers rows 80 to 92, and the scan stops at the first dark pixel.
    const int top = height - charHeight - ScreenPreviewTileRenderer::tileMargin(height) - 1;
    for (int yy = top; yy < top + charHeight && !inked; ++yy)
        for (int x = width; x < 2 * width && !inked; ++x)
            inked = drawn.GetRed(x, yy) < 128;
    EXPECT_TRUE(inked);
}

std::vector<uint8_t> pngOf(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    // Writing PNG needs this handler. It is added when none is registered yet, and wxWidgets takes
    // ownership of it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), red, green, blue);
    wxMemoryOutputStream out;
    // EXPECT and not ASSERT, because the function returns a value and a failed ASSERT returns
    // without one.
    EXPECT_TRUE(picture.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST_F(ScreenPreviewTileTest, StoredPicturesDecodeThroughTheToolkit)
{
    screens::installScreenPictureDecoder();
    const std::vector<uint8_t> bytes = pngOf(4, 2, 10, 20, 30);

    open(2);
    {
        SetupUndoSuspension quiet(*model);
        page(3).item()->setValue(VID_DATA, bytes.data(), uint32_t(bytes.size()));
    }
    const zarn::raster::AggCanvas decoded = page(3).thumbnail();
    ASSERT_EQ(decoded.width(), 4);
    // The far corner of the 4 by 2 picture, which shows that both sides were decoded; a PNG
    // without alpha reads as opaque.
    EXPECT_EQ(decoded.pixel(3, 1), (zarn::Rgba{10, 20, 30, 255}));

    const uint8_t junk[] = {1, 2, 3, 4, 5};
    {
        SetupUndoSuspension quiet(*model);
        page(3).item()->setValue(VID_DATA, junk, sizeof junk);
    }
    // Bytes that are no picture, like an empty input, give a canvas of width 0 and no exception.
    EXPECT_EQ(page(3).thumbnail().width(), 0);
    EXPECT_EQ(screens::decodeScreenPicture({}).width(), 0);
}

// A locked setup shows the pictures stored with its pages; one that does
// not decode leaves the preview as it was.
TEST_F(ScreenPreviewTileTest, LockedSetupsShowTheirStoredPictures)
{
    screens::installScreenPictureDecoder();
    const zarn::String path = at("locked.zvs");
    {
        // The file is built item by item through the low-level session, and the block ends that
        // session before the file is opened again.
        Opalite5::LegacySession session;
        OP5_ITEM locked = Opalite5::appendItem(session.root(), 263);
        const uint16_t type = 2;
        ASSERT_EQ(OP5_setValue(locked, VID_DISPLAY_TYPE, &type, sizeof type), 0u);
        const std::vector<uint8_t> red = pngOf(8, 4, 200, 0, 0);
        const uint8_t junk[] = {9, 9, 9};
        // Page 1 gets a red 8 by 4 picture and page 2 three bytes that do not decode, so both
        // outcomes come from one setup.
        for (const uint16_t id : {uint16_t(1), uint16_t(2)}) {
            OP5_ITEM page = Opalite5::appendItem(locked, TID_SCREEN_PAGES);
            ASSERT_EQ(OP5_setValue(page, VID_IDNUM, &id, sizeof id), 0u);
            if (id == 1)
                ASSERT_EQ(OP5_setValue(page, VID_DATA, red.data(), uint32_t(red.size())), 0u);
            else
                ASSERT_EQ(OP5_setValue(page, VID_DATA, junk, sizeof junk), 0u);
        }
        ASSERT_EQ(session.saveToFile(path), 0u);
    }
    reopen(path);
    ASSERT_EQ(model->setupKind(), 2);
    previews.setSetup(model);
    ASSERT_EQ(previews.rowOfPage(1), 0u);
    ASSERT_EQ(previews.rowOfPage(2), 1u);
    ScreenPreview& first = *previews.item(0);
    previews.updatePicture(first, 10);
    ASSERT_EQ(first.picture.height(), 10);
    // The stored 8 by 4 shape is kept, so a height of 10 gives a width of 20.
    EXPECT_EQ(first.picture.width(), 20);
    EXPECT_EQ(first.picture.pixel(5, 5), (zarn::Rgba{200, 0, 0, 255}));
    ScreenPreview& second = *previews.item(1);
    previews.updatePicture(second, 10);
    // No picture had been made for this row before, so left as it was means still empty.
    EXPECT_EQ(second.picture.width(), 0);
}

} // namespace
