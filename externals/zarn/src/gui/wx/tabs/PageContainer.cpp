#include "zarn/gui/wx/tabs/PageContainer.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/window.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::gui::wx {

namespace {

// The idle pass of a window, as the toolkit makes it, but on a hidden page:
// pages hold most of a large window's controls, and handing each of them an
// idle event on every pass cost more than all else the idle pass does, while
// nothing such a handler does shows while the page is hidden. There only the
// windows that ask for idle events (wxWS_EX_PROCESS_IDLE) get one; their
// internal idle work is done all the same.
bool sendIdle(wxWindow& window, wxIdleEvent& event, bool hidden)
{
    bool needMore = false;
    window.OnInternalIdle();
    if ((!hidden && wxIdleEvent::GetMode() == wxIDLE_PROCESS_ALL) || window.HasExtraStyle(wxWS_EX_PROCESS_IDLE)) {
        event.SetEventObject(&window);
        window.HandleWindowEvent(event);
        needMore = event.MoreRequested();
    }
    for (wxWindowList::compatibility_iterator node = window.GetChildren().GetFirst(); node; node = node->GetNext()) {
        wxWindow* child = node->GetData();
        // A top-level child (a pop-up, a dialog) is shown on its own.
        const bool childHidden = !child->IsTopLevel() && (hidden || !child->IsShown());
        if (childHidden ? sendIdle(*child, event, true) : child->SendIdleEvents(event))
            needMore = true;
    }
    return needMore;
}

} // namespace

PageContainer::PageContainer(wxWindow* parent) : Panel(parent)
{
    Bind(wxEVT_SIZE, &PageContainer::onSize, this);
}

PageContainer::~PageContainer() { current_ = nullptr; }

bool PageContainer::SendIdleEvents(wxIdleEvent& event) { return sendIdle(*this, event, false); }

void PageContainer::addPage(wxPanel* panel)
{
    if (panel == nullptr || hasPage(panel))
        return;
    if (panel->GetParent() != this) {
        if (wxSizer* sizer = panel->GetContainingSizer())
            sizer->Detach(panel);
        panel->Reparent(this);
    }
    pages_.push_back(panel);
    if (current_ != nullptr) {
        panel->Hide();
    } else {
        current_ = panel;
        panel->Show();
        if (sized_)
            panel->SetSize(wxRect(GetClientSize()), wxSIZE_AUTO);
        passFocusToPage();
    }
    InvalidateBestSize();
}

void PageContainer::setCurrentPage(wxWindow* page)
{
    if (page != nullptr && page == current_)
        return;
    if (page == nullptr) {
        if (current_ != nullptr)
            current_->Hide();
        current_ = nullptr;
        return;
    }
    const int index = indexOfPage(page);
    if (index >= 0) {
        if (current_ != nullptr)
            current_->Hide();
        current_ = pages_[size_t(index)];
    }
    if (current_ != nullptr) {
        current_->Show();
        forceFill(current_);
    }
    passFocusToPage();
}

void PageContainer::passFocusToPage()
{
    // Pages added hidden left the container a focus stop of its own, where
    // Tab stopped and went on past the page: with a page shown it passes on.
    m_container.UpdateCanFocusChildren();
    SetCanFocus(current_ == nullptr);
}

void PageContainer::setCurrentPageIndex(int index)
{
    if (index < 0)
        setCurrentPage(nullptr);
    else if (size_t(index) < pages_.size())
        setCurrentPage(pages_[size_t(index)]);
}

wxPanel* PageContainer::pageAt(int index) const
{
    return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)] : nullptr;
}

int PageContainer::indexOfPage(const wxWindow* window) const
{
    if (window == nullptr)
        return -1;
    const auto it = std::find(pages_.begin(), pages_.end(), window);
    return it != pages_.end() ? int(it - pages_.begin()) : -1;
}

void PageContainer::RemoveChild(wxWindowBase* child)
{
    // Only the address is compared: the child may be half destroyed.
    std::erase_if(pages_, [child](wxPanel* page) { return static_cast<wxWindowBase*>(page) == child; });
    if (current_ != nullptr && static_cast<wxWindowBase*>(current_) == child)
        current_ = nullptr;
    Panel::RemoveChild(child);
}

wxSize PageContainer::DoGetBestSize() const
{
    if (pages_.empty())
        return wxSize(16, 16);
    wxSize best(0, 0);
    for (const wxPanel* page : pages_) {
        wxSize size = page->GetBestSize();
        size.IncTo(page->GetMinSize());
        size.DecToIfSpecified(page->GetMaxSize());
        best.IncTo(size);
    }
    return best;
}

void PageContainer::onSize(wxSizeEvent& event)
{
    event.Skip();
    sized_ = true;
    const wxRect area(GetClientSize());
    for (wxPanel* page : pages_)
        if (page->IsShown())
            page->SetSize(area, wxSIZE_AUTO);
    resizeWorkaround();
}

void PageContainer::resizeWorkaround()
{
    MessageDelegateServer::instance().postCall([self = GuardedPtr<PageContainer>(this)] {
        PageContainer* container = self.get();
        if (container == nullptr)
            return;
        const wxSize size = container->GetClientSize();
        if (size == container->lastApplied_)
            return;
        container->lastApplied_ = size;
        // A page may hide or destroy others while it lays out: walk a copy.
        const std::vector<wxPanel*> pages = container->pages_;
        for (wxPanel* page : pages)
            if (self.get() != nullptr && container->hasPage(page) && page->IsShown())
                container->forceFill(page);
    });
}

void PageContainer::forceFill(wxWindow* page)
{
    const wxSize size = GetClientSize();
    page->SetSize(0, 0, size.x, size.y, wxSIZE_FORCE);
    wxSizeEvent event(size, page->GetId());
    event.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(event);
    page->Layout();
}

} // namespace zarn::gui::wx
