#pragma once
// A scrolled window for zoomable pictures; its view start in pixels is
// ScrolledWindow::viewStartPixels.

#include "zarn/gui/wx/widgets/ScrolledWindow.h"

namespace zarn::gui::wx {

class ZoomedWindow : public ScrolledWindow {
public:
    using ScrolledWindow::ScrolledWindow;
};

} // namespace zarn::gui::wx
