/*
 * Tries the Design page first for a message's item and falls back to the configure tab's own
 * navigation when that attempt returns false. The item's ancestors supply the screen page to show
 * and the gauge to select.
 */
#include "checks/SetupLocationNavigator.h"

#include "configure/ConfigureTab.h"
#include "design/CanvasSelection.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

namespace vantic::checks {

namespace {

// The item itself when it has the TID, else its nearest ancestor that has.
zarn::RCPtr<SetupItem> navigatorItemOrAncestor(const zarn::RCPtr<SetupItem>& item, uint16_t tid)
{
    return item->tid() == tid ? item : item->ancestorWithTid(tid);
}

bool navigatorShowOnDesign(configure::ConfigureTab& tab, const zarn::RCPtr<SetupItem>& item)
{
    const zarn::RCPtr<SetupItem> page = navigatorItemOrAncestor(item, TID_SCREEN_PAGES);
    uint16_t pageId = 0;
    if (!page || !page->getValue(VID_IDNUM, &pageId, sizeof pageId) || !tab.isItemVisible(configure::kDesignItem))
        return false;
    configure::ConfigureItem* row = tab.ensureItem(configure::kDesignItem);
    auto* design = row != nullptr ? dynamic_cast<design::ScreensTabPanel*>(row->page) : nullptr;
    if (design == nullptr)
        return false;
    tab.showPage(configure::kDesignItem);
    design->showPage(pageId);
    design::ScreenPanel* canvas = design->editor()->canvas();
    // The canvas's own page number tells whether the switch worked; on a mismatch the caller still
    // tries navigateTo.
    if (canvas->pageId() != pageId)
        return false;
    // A page row shows the page itself, with its own properties.
    canvas->selection().clear();
    // An item inside a gauge selects that gauge; one outside any gauge leaves the selection empty.
    if (const zarn::RCPtr<SetupItem> gauge = navigatorItemOrAncestor(item, TID_GAUGE))
        canvas->selectGaugeOfItem(gauge);
    return true;
}

} // namespace

bool showSetupLocation(configure::ConfigureTab& tab, const SetupLocation& location)
{
    SetupItem* node = location.nodeAs<SetupItem>();
    if (node == nullptr || !node->isValid())
        return false;
    // Holds a reference to the node while pages are created and switched.
    const zarn::RCPtr<SetupItem> item(node);
    if (navigatorShowOnDesign(tab, item))
        return true;
    return tab.navigateTo(item);
}

} // namespace vantic::checks
