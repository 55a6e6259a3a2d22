#include "panels/ActiveAppPanel.h"

#include <utility>

#include <wx/window.h>

#include "panels/AppPanel.h"

namespace vantic::panels {

namespace {

CurrentTabPageLookup& currentTabPageLookup()
{
    static CurrentTabPageLookup lookup;
    return lookup;
}

} // namespace

void setCurrentTabPageLookup(CurrentTabPageLookup lookup)
{
    currentTabPageLookup() = std::move(lookup);
}

AppPanel* getActiveAppPanel()
{
    if (AppPanel* focused = nearestAppPanel(wxWindow::FindFocus()))
        return focused->workingPanel();
    if (const auto& lookup = currentTabPageLookup())
        return dynamic_cast<AppPanel*>(lookup());
    return nullptr;
}

} // namespace vantic::panels
