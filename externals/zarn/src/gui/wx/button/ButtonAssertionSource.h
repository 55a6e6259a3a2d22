#pragma once
// The source the button classes report toolkit assertions under; private to
// src/gui/wx/button.

namespace zarn::gui::wx {

inline constexpr const char* kButtonAssertionSource = "zarn_gui_wx_buttonbase";

} // namespace zarn::gui::wx
