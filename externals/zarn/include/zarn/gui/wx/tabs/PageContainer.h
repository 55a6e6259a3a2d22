#pragma once
// A panel that shows one of its child panels at a time, each sized to fill it.

#include <vector>

#include "zarn/gui/wx/core/Panel.h"

namespace zarn::gui::wx {

class PageContainer : public Panel {
public:
    explicit PageContainer(wxWindow* parent);
    ~PageContainer() override;

    // Takes the panel out of any sizer that holds it and reparents it here.
    void addPage(wxPanel* panel);
    // A window that is not a page keeps the current page; null shows none.
    void setCurrentPage(wxWindow* page);
    // Negative shows none; past the end does nothing.
    void setCurrentPageIndex(int index);
    wxPanel* currentPage() const noexcept { return current_; }
    wxPanel* pageAt(int index) const;
    int indexOfPage(const wxWindow* window) const;
    bool hasPage(const wxWindow* window) const { return indexOfPage(window) >= 0; }
    int pageCount() const noexcept { return int(pages_.size()); }
    bool sized() const noexcept { return sized_; }

    // A page destroyed or moved elsewhere leaves the list here.
    void RemoveChild(wxWindowBase* child) override;
    // Hidden pages do their internal idle work, but only their windows that
    // ask for idle events (wxWS_EX_PROCESS_IDLE) are sent one.
    bool SendIdleEvents(wxIdleEvent& event) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    // The shown page, not the container, takes the keyboard.
    void passFocusToPage();
    void onSize(wxSizeEvent& event);
    // Some pages only settle when sized again once the size event is over.
    void resizeWorkaround();
    void forceFill(wxWindow* page);

    std::vector<wxPanel*> pages_;
    wxPanel* current_ = nullptr;
    wxSize lastApplied_{0, 0};
    bool sized_ = false;
};

} // namespace zarn::gui::wx
