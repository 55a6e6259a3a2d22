#include "simulator/view/SimFrameBitmap.h"

#include <memory>

#include <wx/rawbmp.h>

namespace simulator {

namespace {

// The pixel order of a 32-bit bitmap's raw data on this toolkit.
constexpr SimPixelOrder kBitmapOrder = wxAlphaPixelFormat::RED == 2 ? SimPixelOrder::Bgra : SimPixelOrder::Rgba;

} // namespace

bool copySharedFrame(const SimSharedMemoryView& view, uint32_t& lastSequence, wxBitmap& bitmap)
{
    std::unique_ptr<wxAlphaPixelData> data;
    const auto result = view.copyNewest(lastSequence, [&](uint16_t width, uint16_t height) {
        if (!bitmap.IsOk() || bitmap.GetWidth() != width || bitmap.GetHeight() != height)
            bitmap = wxBitmap(width, height, 32);
        data = std::make_unique<wxAlphaPixelData>(bitmap);
        if (!*data)
            return SimPixelTarget{};
        return SimPixelTarget{reinterpret_cast<uint8_t*>(data->GetPixels().m_ptr), data->GetRowStride(), kBitmapOrder};
    });
    // The raw access ends before the bitmap is drawn.
    data.reset();
    if (result != SimSharedMemoryView::CopyResult::Copied)
        return false;
#if defined(__WXMSW__)
    bitmap.UseAlpha();
#endif
    return true;
}

} // namespace simulator
