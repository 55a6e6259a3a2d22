/*
 * Makes every setup check listed here known through one call, each check class supplying its own
 * registerCheck.
 */
#include "export/checks/SetupCheckRegistry.h"

#include <can/records/SetupCheckCan.h>
#include <can/records/SetupCheckCanTransmit.h>
#include <channels/logger/SetupCheckLogging.h>
#include <channels/events/SetupCheckLogic.h>
#include <export/texts/SetupCheckGauges.h>
#include <screens/pages/SetupCheckEvents.h>
#include <setup/checks/SetupCheckLegacy.h>
#include <setup/checks/SetupCheckMonitor.h>
#include <setup/checks/SetupCheckOrphaned.h>
#include <setup/checks/SetupCheckPredefined.h>
#include <setup/checks/SetupCheckReferences.h>
#include <setup/checks/SetupCheckUnits.h>

namespace vantic::checks {

// The calls run one after the other and nothing is caught: if one throws, the checks below it stay
// unregistered. A further check class is registered by this function only once its header is
// included above and its call is added here.
void registerSetupChecks()
{
    SetupCheckReferences::registerCheck();
    SetupCheckUnits::registerCheck();
    channels::SetupCheckLogic::registerCheck();
    SetupCheckGauges::registerCheck();
    SetupCheckMonitor::registerCheck();
    screens::SetupCheckEvents::registerCheck();
    can::SetupCheckCan::registerCheck();
    can::SetupCheckCanTransmit::registerCheck();
    SetupCheckOrphaned::registerCheck();
    SetupCheckLegacy::registerCheck();
    SetupCheckPredefined::registerCheck();
    channels::SetupCheckLogging::registerCheck();
}

} // namespace vantic::checks
