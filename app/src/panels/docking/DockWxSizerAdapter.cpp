/*
 * Passes wxWidgets sizer calls on to one dock component, which places its own windows.
 */
#include "panels/docking/DockWxSizerAdapter.h"

namespace vantic::panels {

void DockWxSizerAdapter::setComponent(const DockComponentPtr& component)
{
    Clear(false);
    component_ = component;
}

wxSize DockWxSizerAdapter::CalcMin()
{
    // The local pointer holds the component while its size hints are computed, even if
    // setComponent replaces the member meanwhile.
    const DockComponentPtr component = component_;
    if (!component)
        return wxSize(0, 0);
    component->updateSizeHints();
    const DockLayout& layout = component->dockLayout();
    return wxSize(layout.horz.min, layout.vert.min);
}

void DockWxSizerAdapter::RepositionChildren(const wxSize&)
{
    const DockComponentPtr component = component_;
    if (!component)
        return;
    component->setRect(0, 0, m_size.x, m_size.y, 0);
    component->layout();
}

} // namespace vantic::panels
