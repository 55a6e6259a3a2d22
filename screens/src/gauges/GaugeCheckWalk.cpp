/*
 * Walks a list of gauges depth first in list order, running the check of each one whose type code
 * is supported and appending the others to the caller's list.
 */
#include <screens/gauges/GaugeCheckWalk.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>

bool checkGaugesForDisplay(const std::set<uint16_t>& supportedCodes, SetupCheckModel& checks,
                           const std::vector<std::shared_ptr<Gauge>>& gauges,
                           std::vector<std::shared_ptr<Gauge>>& unsupported)
{
    // A copy: a gauge's check writes to the store, which may reach the member lists.
    const std::vector<std::shared_ptr<Gauge>> walked = gauges;
    for (const std::shared_ptr<Gauge>& gauge : walked) {
        if (supportedCodes.contains(gauge->typeCode()))
            gauge->check(checks);
        else
            unsupported.push_back(gauge);
        // Members are visited even when the group itself is unsupported, and each is judged by its
        // own code.
        if (GaugeGroup* group = gauge->asGroup())
            checkGaugesForDisplay(supportedCodes, checks, group->members(), unsupported);
    }
    return true;
}
