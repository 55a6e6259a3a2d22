// Pictures of converted setups: sizes read and pictures rescaled with
// wxImage, kept in their own format; anything else is not a picture.

#include "document/WxImageScaler.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Encodes a picture of one colour in memory. SaveFile needs a wxImage handler registered for the
// type, so the PNG one has to be added before this runs.
std::vector<uint8_t> encoded(int width, int height, wxBitmapType type)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 200, 40, 10);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, type));
    std::vector<uint8_t> bytes(out.GetSize());
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

TEST(WxImageScalerTest, RescalesAndKeepsTheFormat)
{
    const WxImageScaler scaler;
    for (const wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_BMP}) {
        // The sides differ so that a swapped width and height would fail.
        const std::vector<uint8_t> picture = encoded(10, 7, type);
        const auto size = scaler.imageSize(picture);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 10);
        EXPECT_EQ(size->height, 7);

        const std::vector<uint8_t> scaled = scaler.scale(picture, {20, 14});
        ASSERT_FALSE(scaled.empty());
        wxMemoryInputStream in(scaled.data(), scaled.size());
        wxImage back;
        // Naming the type makes wxImage use that handler alone, so a PNG returned for a BMP fails
        // to load.
        ASSERT_TRUE(back.LoadFile(in, type)) << "written in the format it came in";
        EXPECT_EQ(back.GetWidth(), 20);
        EXPECT_EQ(back.GetHeight(), 14);
        // The middle pixel of 20 by 14. Blending equal pixels leaves red at 200, and both formats
        // are lossless.
        EXPECT_EQ(back.GetRed(10, 7), 200);
    }
}

TEST(WxImageScalerTest, BytesThatAreNoPictureAreRefused)
{
    const WxImageScaler scaler;
    const std::vector<uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    EXPECT_FALSE(scaler.imageSize(junk));
    EXPECT_FALSE(scaler.imageSize({}));
    EXPECT_TRUE(scaler.scale(junk, {4, 4}).empty());
    // The picture itself is valid here, so the refusal comes from the zero width.
    EXPECT_TRUE(scaler.scale(encoded(4, 4, wxBITMAP_TYPE_PNG), {0, 4}).empty());
}

} // namespace
