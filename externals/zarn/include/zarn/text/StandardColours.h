#pragma once
// The sixteen fixed colours the program's defaults are made of, opaque.

#include "zarn/text/ColourText.h"

namespace zarn::standardColours {

inline constexpr Rgba black{0, 0, 0, 255};
inline constexpr Rgba white{255, 255, 255, 255};
inline constexpr Rgba teal{0, 128, 128, 255};
inline constexpr Rgba cyan{0, 255, 255, 255};
inline constexpr Rgba red{255, 0, 0, 255};
inline constexpr Rgba orange{255, 127, 0, 255};
inline constexpr Rgba yellow{255, 255, 0, 255};
inline constexpr Rgba blue{0, 0, 255, 255};
inline constexpr Rgba green{0, 128, 0, 255};
inline constexpr Rgba lime{0, 255, 0, 255};
inline constexpr Rgba silver{192, 192, 192, 255};
inline constexpr Rgba magenta{255, 0, 255, 255};
inline constexpr Rgba charcoal{22, 29, 31, 255};
inline constexpr Rgba amber{253, 184, 19, 255};
inline constexpr Rgba dodgerBlue{30, 144, 255, 255};
inline constexpr Rgba dimGrey{105, 105, 105, 255};

} // namespace zarn::standardColours
