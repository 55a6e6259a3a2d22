#pragma once
// Emitted on the GUI thread when the desktop's colours or theme change.

#include "zarn/base/Signal.h"

namespace zarn::gui::wx {

const Signal0& systemColoursChanged();

} // namespace zarn::gui::wx
