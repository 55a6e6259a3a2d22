/*
 * Keeps one bitmap for each button state, with the margins.
 */
#include "zarn/gui/wx/button/CustomButtonImageData.h"

#include "zarn/gui/wx/button/ButtonBase.h"

namespace zarn::gui::wx {

CustomButtonImageData::~CustomButtonImageData() = default;

// The margins are settled here, by whether there is a label now: characters of 7 by 15 give 7 by
// 7, no label gives 0. Later label changes leave them.
wxODButtonImageData::wxODButtonImageData(const ButtonBase& button, const wxBitmap& bitmap)
    : margins_(button.showsLabel() ? wxSize(button.GetCharWidth(), button.GetCharHeight() / 2) : wxSize(0, 0))
{
    bitmaps_[wxAnyButtonBase::State_Normal] = bitmap;
}

wxBitmap wxODButtonImageData::GetBitmap(State state) const
{
    return state >= 0 && state < wxAnyButtonBase::State_Max ? bitmaps_[state] : wxBitmap();
}

void wxODButtonImageData::SetBitmap(const wxBitmap& bitmap, State state)
{
    if (state >= 0 && state < wxAnyButtonBase::State_Max)
        bitmaps_[state] = bitmap;
}

} // namespace zarn::gui::wx
