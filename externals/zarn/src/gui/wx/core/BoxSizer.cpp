#include "zarn/gui/wx/core/BoxSizer.h"

#include <wx/window.h>

namespace zarn::gui::wx {

BoxSizer::BoxSizer(int orientation, int gap) : wxBoxSizer(orientation), gap_(gap) {}

wxSizerItem* BoxSizer::gapItem() const
{
    const bool vertical = GetOrientation() == wxVERTICAL;
    return new wxSizerItem(vertical ? 0 : gap_, vertical ? gap_ : 0, 0, 0, 0, nullptr);
}

wxSizerItem* BoxSizer::DoInsert(size_t index, wxSizerItem* item)
{
    if (gap_ <= 0 || GetChildren().empty())
        return wxBoxSizer::DoInsert(index, item);
    // A gap goes between the new item and its neighbour: before it when it is
    // appended, after it otherwise.
    if (index >= GetChildren().size()) {
        wxBoxSizer::DoInsert(GetChildren().size(), gapItem());
        return wxBoxSizer::DoInsert(GetChildren().size(), item);
    }
    wxSizerItem* inserted = wxBoxSizer::DoInsert(index, item);
    wxBoxSizer::DoInsert(index + 1, gapItem());
    return inserted;
}

int standardSpacing()
{
    static const int spacing = wxWindow::FromDIP(5, nullptr);
    return spacing;
}

wxBoxSizer* setFillSizer(wxWindow* window, int border, wxSizerItem* item)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    item->SetProportion(1);
    item->SetFlag(wxALL | wxEXPAND);
    item->SetBorder(border);
    sizer->Add(item);
    window->SetSizer(sizer, true);
    sizer->SetSizeHints(window);
    return sizer;
}

} // namespace zarn::gui::wx
