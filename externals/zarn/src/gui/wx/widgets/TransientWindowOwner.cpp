#include "zarn/gui/wx/widgets/TransientWindowOwner.h"

namespace zarn::gui::wx {

TransientWindowOwner::~TransientWindowOwner() { reset(nullptr); }

void TransientWindowOwner::reset(wxWindow* window)
{
    wxWindow* held = window_.get();
    if (window == held)
        return;
    // Let go first: destroying clears the reference anyway.
    window_.Release();
    if (held != nullptr)
        held->Destroy();
    window_ = window;
}

} // namespace zarn::gui::wx
