/*
 * Joins the bitmap and default-item calls shared by buttons to the top-level window they sit in.
 */
#include "zarn/gui/wx/button/ButtonBaseBase.h"

#include <wx/toplevel.h>

#include "zarn/gui/wx/support/ToolkitAssertion.h"
#include "ButtonAssertionSource.h"

namespace zarn::gui::wx {

ButtonBaseBase::~ButtonBaseBase() = default;

void ButtonBaseBase::SetBitmap(const wxBitmapBundle& bitmap, wxDirection direction)
{
    // The bitmap goes first because a position needs image data to be stored in. An invalid bitmap
    // has just removed that data, so no position is set.
    DoSetBitmap(bitmap, wxAnyButtonBase::State_Normal);
    if (bitmap.IsOk())
        DoSetBitmapPosition(direction);
}

wxWindow* ButtonBaseBase::SetDefault()
{
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    if (tlw == nullptr) {
        reportToolkitAssertion(kButtonAssertionSource, "ButtonBaseBase::SetDefault", "tlw",
                               "button without top level window?");
        return nullptr;
    }
    return tlw->SetDefaultItem(this);
}

wxTopLevelWindow* GetTLWParentIfNotBeingDeleted(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    for (;;) {
        // Tested at each step up, the top-level window included: if any window on the way is being
        // deleted the answer is null, and callers leave the default item alone.
        if (window->IsBeingDeleted())
            return nullptr;
        wxWindow* parent = window->GetParent();
        if (parent == nullptr || window->IsTopLevel())
            break;
        window = parent;
    }
    auto* tlw = dynamic_cast<wxTopLevelWindow*>(window);
    if (tlw == nullptr)
        reportToolkitAssertion(kButtonAssertionSource, "GetTLWParentIfNotBeingDeleted", "tlw",
                               "logic error in GetTLWParentIfNotBeingDeleted()");
    return tlw;
}

} // namespace zarn::gui::wx
