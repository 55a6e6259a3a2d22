#include "zarn/gui/wx/popup/TransientWindowOwner.h"

namespace zarn::gui::wx {

TransientWindowOwner::~TransientWindowOwner() { reset(nullptr); }

void TransientWindowOwner::reset(TransientWindow* window)
{
    TransientWindow* held = window_.get();
    if (window == held)
        return;
    // Let go first: destroying clears the reference anyway.
    window_.Release();
    if (held != nullptr)
        held->Destroy();
    window_ = window;
}

} // namespace zarn::gui::wx
