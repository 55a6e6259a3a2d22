#pragma once
// The main window's status text. Windows deep in the program (a chart's
// readout, say) set it without knowing the main frame: the frame installs the
// handler while it lives and removes it as it goes; until then the text goes
// nowhere.

#include <functional>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

using MainStatusTextHandler = std::function<void(const String&)>;

// GUI thread only. An empty handler removes the current one.
void setMainStatusTextHandler(MainStatusTextHandler handler);
void setMainStatusText(const String& text);

} // namespace zarn::gui::wx
