#pragma once
// Pictures of a converted setup rescaled with wxImage: any format wx reads,
// written back in the format it came in (PNG when wx cannot write that one).

#include <setup/convert/SetupConverter.h>

class WxImageScaler : public SetupImageScaler {
public:
    WxImageScaler();
    std::optional<Size> imageSize(std::span<const uint8_t> data) const override;
    std::vector<uint8_t> scale(std::span<const uint8_t> data, Size size) const override;
};
