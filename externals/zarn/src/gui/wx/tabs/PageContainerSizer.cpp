/*
 * Lays all pages over the same rectangle and shows the one chosen as current. New items start
 * hidden, and setCurrentItem swaps which one is visible. The shown and enabled states are
 * remembered, so pages chosen or added later take them on. current_ is a bare pointer to an item
 * of the sizer, so the removing methods clear it before the base class deletes that item.
 */
#include "zarn/gui/wx/tabs/PageContainerSizer.h"

#include <algorithm>

#include <wx/window.h>

namespace zarn::gui::wx {

PageContainerSizer::~PageContainerSizer() { current_ = nullptr; }

wxSizerItem* PageContainerSizer::addPage(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    wxSizerItem* item = Add(window, 1, wxEXPAND, 0);
    window->Enable(enabled_);
    return item;
}

wxSizerItem* PageContainerSizer::addSizerPage(wxSizer* sizer)
{
    if (sizer == nullptr)
        return nullptr;
    wxSizerItem* item = Add(sizer, 1, wxEXPAND, 0);
    // A sizer has no enabled state of its own, so just those that implement IEnable follow.
    if (auto* enable = dynamic_cast<IEnable*>(sizer))
        enable->setEnabled(enabled_);
    return item;
}

void PageContainerSizer::setCurrentItem(wxSizerItem* item)
{
    // Show takes shown_ rather than true: a page chosen while the sizer is hidden stays hidden
    // until ShowItems(true). A null item hides the current page and leaves none.
    if (item != nullptr)
        item->Show(shown_);
    if (current_ != nullptr && current_ != item)
        current_->Show(false);
    current_ = item;
    if (wxWindow* window = GetContainingWindow())
        window->Layout();
}

void PageContainerSizer::setCurrentPage(wxWindow* window)
{
    setCurrentItem(window != nullptr ? GetItem(window) : nullptr);
}

void PageContainerSizer::setCurrentPage(wxSizer* sizer)
{
    setCurrentItem(sizer != nullptr ? GetItem(sizer) : nullptr);
}

void PageContainerSizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    for (wxSizerItem* item : GetChildren()) {
        if (wxWindow* window = item->GetWindow())
            window->Enable(enabled);
        else if (auto* enable = dynamic_cast<IEnable*>(item->GetSizer()))
            enable->setEnabled(enabled);
    }
}

wxSize PageContainerSizer::CalcMin()
{
    // Hidden pages count too: switching pages must not resize the owner.
    wxSize size(0, 0);
    // Pages of 100 by 40 and 60 by 80 give 100 by 80.
    for (wxSizerItem* item : GetChildren())
        size.IncTo(item->CalcMin());
    return size;
}

void PageContainerSizer::RepositionChildren(const wxSize&)
{
    // Hidden pages are placed too, so a page already fits when it is shown.
    for (wxSizerItem* item : GetChildren())
        item->SetDimension(m_position, m_size);
}

// The base class would show every page at once.
void PageContainerSizer::ShowItems(bool show)
{
    shown_ = show;
    if (current_ != nullptr)
        current_->Show(show);
}

wxSizerItem* PageContainerSizer::DoInsert(size_t index, wxSizerItem* item)
{
    wxSizerItem* inserted = wxSizer::DoInsert(index, item);
    if (inserted != nullptr)
        inserted->Show(false);
    return inserted;
}

void PageContainerSizer::forget(const wxSizerItem* item)
{
    if (item != nullptr && item == current_)
        current_ = nullptr;
}

bool PageContainerSizer::Remove(wxSizer* sizer)
{
    forget(sizer != nullptr ? GetItem(sizer) : nullptr);
    return wxSizer::Remove(sizer);
}

bool PageContainerSizer::Remove(int index)
{
    // The range is checked first, as GetItem and the base class expect a valid index.
    if (index < 0 || size_t(index) >= GetItemCount())
        return false;
    forget(GetItem(size_t(index)));
    return wxSizer::Remove(index);
}

bool PageContainerSizer::Detach(wxWindow* window)
{
    forget(window != nullptr ? GetItem(window) : nullptr);
    return wxSizer::Detach(window);
}

bool PageContainerSizer::Detach(wxSizer* sizer)
{
    forget(sizer != nullptr ? GetItem(sizer) : nullptr);
    return wxSizer::Detach(sizer);
}

bool PageContainerSizer::Detach(int index)
{
    if (index < 0 || size_t(index) >= GetItemCount())
        return false;
    forget(GetItem(size_t(index)));
    return wxSizer::Detach(index);
}

bool PageContainerSizer::Replace(size_t index, wxSizerItem* item)
{
    forget(index < GetItemCount() ? GetItem(index) : nullptr);
    // Replace does not pass through DoInsert, so the new item is hidden here. Replacing the
    // current page leaves no page current.
    if (item != nullptr)
        item->Show(false);
    return wxSizer::Replace(index, item);
}

void PageContainerSizer::Clear(bool deleteWindows)
{
    current_ = nullptr;
    wxSizer::Clear(deleteWindows);
}

} // namespace zarn::gui::wx
