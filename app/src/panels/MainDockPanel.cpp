#include "panels/MainDockPanel.h"

#include <wx/eventfilter.h>
#include <wx/sizer.h>

namespace vantic::panels {

MainDockPanel::MainDockPanel(wxWindow* parent, const wxString& name) : DockPanel(parent, name) {}

bool MainDockPanel::dock(std::unique_ptr<DockComponent> component, int, DockComponent*)
{
    if (!component)
        return false;
    wxWindow* window = component->getWindow();
    if (window == nullptr)
        return false;
    wxWindow* area = contentArea();
    if (window->GetParent() != area)
        window->Reparent(area);
    if (area->GetSizer() == nullptr)
        area->SetSizer(new wxBoxSizer(wxVERTICAL));
    area->GetSizer()->Add(window, 1, wxEXPAND);
    root().add(std::move(component));
    if (layoutEnabled() && layoutAllowed())
        refreshLayout();
    area->Layout();
    return true;
}

DockAutoHideStrip::DockAutoHideStrip(DockPanel* panel, int side)
    : wxPanel(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER, "DockAutoHideStrip"), side_(side)
{
}

DockComponent* DockAutoHideStrip::findDockedWindow(const wxWindow*) const
{
    // Nothing is auto-hidden yet.
    return nullptr;
}

void DockAutoHideStrip::slideOut(DockComponent& dockedWindow)
{
    if (wxWindow* window = dockedWindow.getWindow()) {
        window->Show();
        window->Raise();
    }
}

// Sees every mouse press of the program, and lets each go on.
class MainDockPanelDocking::SlideInFilter : public wxEventFilter {
public:
    explicit SlideInFilter(MainDockPanelDocking& panel) : panel_(panel) { wxEvtHandler::AddFilter(this); }
    ~SlideInFilter() override { wxEvtHandler::RemoveFilter(this); }
    SlideInFilter(const SlideInFilter&) = delete;
    SlideInFilter& operator=(const SlideInFilter&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
            type == wxEVT_AUX1_DOWN || type == wxEVT_AUX2_DOWN)
            panel_.onMousePressed(dynamic_cast<wxWindow*>(event.GetEventObject()));
        return Event_Skip;
    }

private:
    MainDockPanelDocking& panel_;
};

MainDockPanelDocking::MainDockPanelDocking(wxWindow* parent) : MainDockPanel(parent, "MainDockPanelDocking")
{
    timer_.SetOwner(this);
    outer_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    inner_ = new wxPanel(outer_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    auto* outerSizer = new wxBoxSizer(wxVERTICAL);
    outerSizer->Add(inner_, 1, wxEXPAND);
    outer_->SetSizer(outerSizer);
    constexpr int kStripSides[] = {2, 1, 3, 4};
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        strips_[index] = new DockAutoHideStrip(this, kStripSides[index]);
        strips_[index]->Hide();
    }
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(strips_[1], 0, wxEXPAND);
    middle->Add(outer_, 1, wxEXPAND);
    middle->Add(strips_[3], 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(strips_[0], 0, wxEXPAND);
    row->Add(middle, 1, wxEXPAND);
    row->Add(strips_[2], 0, wxEXPAND);
    SetSizer(row);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { slideIn(); }, timer_.GetId());
    filter_ = std::make_unique<SlideInFilter>(*this);
}

MainDockPanelDocking::~MainDockPanelDocking() = default;

void MainDockPanelDocking::onMousePressed(wxWindow* target)
{
    DockComponent* slid = slidOut_.get();
    if (slid == nullptr)
        return;
    const wxWindow* shown = slid->getWindow();
    for (wxWindow* window = target; window != nullptr; window = window->GetParent())
        if (window == shown)
            return;
    slideIn();
}

bool MainDockPanelDocking::showWindow(wxWindow* content)
{
    bool shown = false;
    for (DockAutoHideStrip* strip : strips_) {
        if (DockComponent* docked = strip->findDockedWindow(content)) {
            strip->slideOut(*docked);
            slidOut_ = docked;
            shown = true;
            break;
        }
    }
    // The root is the panel's own, so it is there to answer.
    shown = root().showWindow(content);
    refreshLayout();
    return shown;
}

DockDocument* MainDockPanel::dockDocument(wxWindow* window, int position)
{
    auto document = std::make_unique<DockDocument>(window);
    DockDocument* docked = document.get();
    return dock(std::move(document), position) ? docked : nullptr;
}

void MainDockPanelDocking::slideIn()
{
    timer_.Stop();
    if (DockComponent* slid = slidOut_.get())
        if (wxWindow* window = slid->getWindow())
            window->Hide();
    slidOut_ = nullptr;
}

} // namespace vantic::panels
