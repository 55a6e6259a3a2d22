#pragma once
// A sizer whose items are pages: each gets the whole rectangle and only the
// current one is shown. For pages that live in a plain panel.

#include <wx/sizer.h>

#include "zarn/gui/wx/support/IEnable.h"

namespace zarn::gui::wx {

class PageContainerSizer : public wxSizer, public IEnable {
public:
    PageContainerSizer() = default;
    ~PageContainerSizer() override;

    // The page starts hidden and follows the sizer's enabled state.
    wxSizerItem* addPage(wxWindow* window);
    wxSizerItem* addSizerPage(wxSizer* sizer);

    void setCurrentItem(wxSizerItem* item);
    void setCurrentPage(wxWindow* window);
    void setCurrentPage(wxSizer* sizer);
    wxSizerItem* currentItem() const noexcept { return current_; }
    bool hasCurrentItem() const noexcept { return current_ != nullptr; }
    bool isShown() const noexcept { return shown_; }

    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;
    void ShowItems(bool show) override;

    bool Remove(wxSizer* sizer) override;
    bool Remove(int index) override;
    bool Detach(wxWindow* window) override;
    bool Detach(wxSizer* sizer) override;
    bool Detach(int index) override;
    using wxSizer::Replace;
    bool Replace(size_t index, wxSizerItem* item) override;
    void Clear(bool deleteWindows = false) override;

protected:
    wxSizerItem* DoInsert(size_t index, wxSizerItem* item) override;

private:
    // Forgets the current item when it is about to leave the sizer.
    void forget(const wxSizerItem* item);

    wxSizerItem* current_ = nullptr;
    bool shown_ = true;
    bool enabled_ = true;
};

} // namespace zarn::gui::wx
