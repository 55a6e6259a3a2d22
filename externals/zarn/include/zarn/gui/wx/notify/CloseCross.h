#pragma once
// The cross on the close buttons of notifications and toasters: one SVG path
// in a 16 by 16 box.

namespace zarn::gui::wx {

inline constexpr const char* kPopupCloseCrossPath =
    "M 4.7089844,3.2949219 3.2929688,4.7050781 6.5878906,8 3.2929688,11.291016 4.7089844,12.707031 8,9.4121094 "
    "11.294922,12.707031 12.705078,11.291016 9.4140625,8 12.705078,4.7050781 11.294922,3.2949219 8,6.5859375 Z";

} // namespace zarn::gui::wx
