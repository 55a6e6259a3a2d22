/*
 * Keeps the gauges on the global page in step with the outputs of the setup. A run first removes
 * gauge references that lead nowhere, then adds a monitor gauge for each output whose sensor kind
 * calls for one and that has none yet. Each repair is made in an undo scope and reported as an
 * info in the model.
 */
#include <setup/checks/SetupCheckMonitor.h>

#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <string>

namespace {

// The reference through which an output names its sensor; needsMonitorGauge() reads the sensor's
// kind from it.
constexpr uint16_t kMonitorSensorRid = 65;

} // namespace

SetupCheckMonitor::SetupCheckMonitor(SetupCheckModel& model) : model_(model) {}

void SetupCheckMonitor::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckMonitor>(SetupCheck::Monitor);
}

zarn::RCPtr<SetupGroup> SetupCheckMonitor::gauges(bool create) const
{
    const SetupModel* setup = model_.setup();
    // Null without a setup or a valid global page. Callers that only look pass the null on to the
    // gauge helpers, while checkOutput() tests it before adding.
    const zarn::RCPtr<SetupItem> page = setup ? setupcheck::globalPageItem(*setup) : nullptr;
    if (!page || !page->isValid())
        return nullptr;
    return page->group(TID_GAUGE, create ? 1 : 0);
}

bool SetupCheckMonitor::needsMonitorGauge(SetupItem& output)
{
    // Only the kind of the referenced sensor decides, not the output's name or type.
    const uint16_t kind = output.referenceVidRef(kMonitorSensorRid);
    return isFilterSensorKind(kind) || kind == TID_CAN_OUTPUT_SSR || kind == TID_PERFORMANCE_TIMER ||
           kind == TID_AUDIO_CONTROL;
}

void SetupCheckMonitor::run()
{
    SetupModel* setup = model_.setup();
    if (!setup)
        return;
    {
        // The block ends this scope before the outputs are visited, as each added gauge opens its
        // own.
        SetupUndoScope scope(*setup, SetupUndoScope::Unnamed);
        const zarn::RCPtr<SetupGroup> group = gauges(false);
        // The message carries no location because one removal may concern several gauges.
        if (setupgauges::removeDanglingGauges(group, setupgauges::kMonitorGaugeType, setupgauges::kMonitorReference))
            model_.addInfo(zarn::translate(u"Removed dangling references from monitor gauge(s).").str(), {});
        if (setupgauges::removeDanglingGauges(group, setupgauges::kEventGaugeType,
                                              setupgauges::kEventInputReference))
            model_.addInfo(zarn::translate(u"Removed dangling references from event gauge(s).").str(), {});
    }
    const zarn::RCPtr<SetupItem> root = setup->rootItem();
    if (!root)
        return;
    const int count = root->itemCount(TID_OUTPUT);
    // Gathered before any gauge is added, so that changes to the setup cannot disturb the walk by
    // index. The counted pointers keep the items alive, and isValid() below skips one that has
    // meanwhile left the document.
    std::vector<zarn::RCPtr<SetupItem>> outputs;
    outputs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (zarn::RCPtr<SetupItem> output = root->item(TID_OUTPUT, i))
            outputs.push_back(std::move(output));
    for (const zarn::RCPtr<SetupItem>& output : outputs)
        if (output->isValid())
            checkOutput(output);
}

void SetupCheckMonitor::checkOutput(const zarn::RCPtr<SetupItem>& output)
{
    // Looks without creating, so a setup that needs no gauge does not gain an empty gauge group.
    // The group is asked for with creation only once a gauge is really due.
    if (!needsMonitorGauge(*output) || setupgauges::hasMonitorGauge(gauges(false), output))
        return;
    const zarn::RCPtr<SetupGroup> group = gauges(true);
    if (!group)
        return;
    zarn::RCPtr<SetupItem> added;
    {
        // The scope covers only the change itself and is closed before the message is filed.
        SetupUndoScope scope(*model_.setup(), SetupUndoScope::Unnamed);
        added = setupgauges::addAutoMonitorGauge(group, output);
    }
    // An output without a name gets no gauge: nothing to report as added.
    if (!added)
        return;
    std::u16string name;
    output->getUtf16(VID_NAME, name);
    model_.addInfo(zarn::translate(u"Added missing monitor gauge for \"%0\".").arg(zarn::String(name)).str(), output);
}
