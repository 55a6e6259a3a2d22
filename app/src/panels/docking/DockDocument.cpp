#include "panels/docking/DockDocument.h"

#include <map>

#include "panels/AppPanel.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/DockWindowSerialization.h"
#include "panels/docked/DockedWindowInfo.h"
#include "panels/docking/MainDockPanel.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

// The document that holds each window now. A layout read in place of another
// hands the window to a new document before the old one dies: only the
// holder sends it home.
std::map<const wxWindow*, const DockDocument*>& holders()
{
    static std::map<const wxWindow*, const DockDocument*> map;
    return map;
}

} // namespace

DockDocument::DockDocument() = default;

DockDocument::DockDocument(wxWindow* window)
{
    setWindow(window);
}

DockDocument::~DockDocument()
{
    wxWindow* window = window_.get();
    const auto held = holders().find(window);
    if (held == holders().end() || held->second != this)
        return;
    holders().erase(held);
    wxWindow* home = homeParent_.get();
    if (window != nullptr && home != nullptr && !home->IsBeingDeleted())
        moveToParent(window, home);
}

void DockDocument::becomeDocument()
{
    if (MainDockPanel* main = getMainDockPanel())
        main->setDocument(this);
}

void DockDocument::setWindow(wxWindow* window)
{
    if (wxWindow* old = window_.get(); old != nullptr && old != window) {
        if (const auto held = holders().find(old); held != holders().end() && held->second == this)
            holders().erase(held);
    }
    window_ = window;
    dockLayout().priority = 1;
    if (window != nullptr) {
        homeParent_ = window->GetParent();
        holders()[window] = this;
        window->Show();
    }
    becomeDocument();
}

void DockDocument::children(std::vector<DockComponent*>& out)
{
    out.clear();
}

void DockDocument::serialize(zarn::ArchiveXmlDoc& archive)
{
    serializeBase(archive);
    wxWindow* window = window_.get();
    serializeDockWindow(archive, window);
    if (archive.isReading())
        setWindow(window);
}

void DockDocument::restoreAfterLoad(zarn::ArchiveXmlDoc&) {}

void DockDocument::updateSizeHints()
{
    const wxWindow* window = window_.get();
    if (window == nullptr)
        return;
    const wxSize min = window->GetMinSize();
    const wxSize max = window->GetMaxSize();
    DockLayout& layout = dockLayout();
    layout.horz.min = min.x;
    layout.vert.min = min.y;
    layout.horz.max = max.x;
    layout.vert.max = max.y;
}

void DockDocument::layout()
{
    wxWindow* window = window_.get();
    if (window == nullptr)
        return;
    const DockLayout& own = dockLayout();
    wxRect rect(own.horz.position, own.vert.position, own.horz.size, own.vert.size);
    if (DockPanel* host = getHostPanel())
        rect = host->componentToWindow(rect);
    window->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_AUTO);
    window->Layout();
}

void DockDocument::panelChanged(DockPanel*, DockPanel* newPanel)
{
    if (wxWindow* window = window_.get(); window != nullptr && newPanel != nullptr)
        moveToParent(window, newPanel->window());
    becomeDocument();
}

void DockDocument::updateFlags() {}

void DockDocument::setChild(const DockComponentPtr&) {}

void DockDocument::replaceChild(DockComponent*, const DockComponentPtr&) {}

bool DockDocument::acceptsDock(DockPosition position, IDragDockSource*, wxRect&)
{
    return position != DockPosition::Inside && position != DockPosition::Insert;
}

bool DockDocument::dock(IDragDockSource* source, DockPosition position)
{
    MainDockPanel* main = getMainDockPanel();
    return main != nullptr && main->dockSource(source, this, position);
}

void DockDocument::collectWindowInfos(DockedWindowTabs&) {}

void DockDocument::show(bool visible)
{
    if (wxWindow* window = window_.get())
        window->Show(visible);
}

void DockDocument::activate()
{
    if (wxWindow* window = window_.get())
        window->SetFocus();
}

DockComponent* DockDocument::findComponentByInfo(const DockedWindowInfo* info)
{
    return info != nullptr && info->target() && window_.get() != nullptr && info->target()->window() == window_.get()
               ? this
               : nullptr;
}

DockComponent* DockDocument::findComponentByWindow(const wxWindow* window)
{
    return window != nullptr && window == window_.get() ? this : nullptr;
}

} // namespace vantic::panels
