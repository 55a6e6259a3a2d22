#include "zarn/gui/wx/core/Sizers.h"

#include <wx/window.h>

namespace zarn::gui::wx {

wxBoxSizer* makeVerticalSizer(wxWindow* window, wxSizerItem* item)
{
    item->SetProportion(1);
    item->SetFlag(wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(item);
    window->SetSizer(sizer, true);
    sizer->SetSizeHints(window);
    return sizer;
}

wxFlexGridSizer* FlexGridSpec::sizer(int defaultGap)
{
    if (created == nullptr) {
        created = new wxFlexGridSizer(rows, columns, verticalGap == -1 ? defaultGap : verticalGap,
                                      horizontalGap == -1 ? defaultGap : horizontalGap);
        if (out != nullptr)
            *out = created;
    }
    return created;
}

} // namespace zarn::gui::wx
