/*
 * Supplies the notifications page's filter, add kind and row proxy to the shared list page, and
 * accepts a setup that has no LED part.
 */
#include "logic/NotificationsTab.h"

#include <setup/channels/Channel.h>
#include <setup/document/Setup.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"

namespace vantic::logictab {

namespace {

constexpr LogicListKind kNotifications{NotificationsTab::kName, ChannelKind::ErrorString, 9,
                                       u"No Notification Channels"};

} // namespace

NotificationsTab::NotificationsTab(wxWindow* parent) : LogicListTab(parent, kNotifications)
{
    presentRows(proxy_, proxy_.createRenderer(), {});
}

NotificationsTab::~NotificationsTab()
{
    releaseList();
}

setupparts::LEDSetup* NotificationsTab::ledSetupOf(Setup& setup)
{
    try {
        return &setup.ledSetup();
    } catch (const zarn::InternalException&) {
        // Null instead of a throw lets setSetup go on and show the setup; another exception type
        // would leave the page without one.
        return nullptr;
    }
}

} // namespace vantic::logictab
