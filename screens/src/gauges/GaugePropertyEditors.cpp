#include <screens/gauges/GaugePropertyEditors.h>

#include <screens/gauges/ShapeGauge.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/document/SetupModel.h>

#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/ShowExceptionMessage.h"

#include <exception>
#include <vector>

namespace {

// The names of the channels the policy offers, in the document's order, after
// the empty entry that clears the input.
std::vector<zarn::String> gaugeInputChannelNames(const InputChannelPolicy& policy)
{
    std::vector<zarn::String> names{zarn::String()};
    if (policy.setup == nullptr)
        return names;
    for (const std::weak_ptr<setupparts::Channel>& weak : policy.setup->channelsOfType(policy.channelType)) {
        const std::shared_ptr<setupparts::Channel> held = weak.lock();
        const auto* channel = dynamic_cast<const Channel*>(held.get());
        if (channel == nullptr)
            continue;
        if (const auto* part = dynamic_cast<const SetupChannel*>(channel); part && part->isDetached())
            continue;
        names.push_back(channel->name());
    }
    return names;
}

} // namespace

// The channel input: a choice of the names the policy's filter offers (found
// through ADL, the policy lives in the global namespace). A picked name is
// looked up as typed text would be.
template <typename P>
wxWindow* createPolicyEditor(const InputChannelPolicy& policy, zarn::Model*, P* property, wxWindow* parent,
                             const zarn::GuardedPtr<SetupChannel>&, long style)
{
    namespace gw = zarn::gui::wx;
    std::vector<zarn::String> names = gaugeInputChannelNames(policy);
    auto* combo = new gw::ComboBox(parent, property->valueText(), names, style);
    gw::showTextComboValue(*property, *combo);
    gw::connectTextComboUpdater(property, combo);
    zarn::GuardedPtr<P> handle(property);
    combo->indexChanged().connect([handle, policy, names = std::move(names)](int index) {
        if (index < 0 || static_cast<size_t>(index) >= names.size())
            return;
        zarn::GuardedPtr<SetupChannel> picked;
        try {
            policy.parse(names[static_cast<size_t>(index)], picked);
        } catch (const std::exception& error) {
            // The channel went since the list was made.
            zarn::showExceptionMessage(error);
            return;
        }
        gw::writeEditedValue(handle, picked);
    });
    return combo;
}

void registerGaugePropertyEditors()
{
    namespace gw = zarn::gui::wx;
    gw::registerCorePolicyEditors();
    gw::registerPolicyEditor<zarn::GuardedPtr<SetupChannel>, InputChannelPolicy>();
    gw::registerPolicyEditor<zarn::TextColourMode, zarn::EnumChoicePolicy<zarn::TextColourMode>>();
    gw::registerPolicyEditor<zarn::ValueColourMode, zarn::EnumChoicePolicy<zarn::ValueColourMode>>();
    gw::registerPolicyEditor<ShapeGaugeShape, zarn::ChoicePolicy<ShapeGaugeShape>>();
    gw::registerPolicyEditor<ShapeGaugeThickness, zarn::ChoicePolicy<ShapeGaugeThickness>>();
    gw::registerPolicyEditor<ShapeGaugeDirection, zarn::ChoicePolicy<ShapeGaugeDirection>>();
    // The text gauges' and the store-bound catalogue's enumerations.
    gw::registerPolicyEditor<zarn::GaugeDirection, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::GaugeJustify, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::ShapeGaugeThickness, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::CrossHairType, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::FilterResetTrigger, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::EID_cid_enum, zarn::EnumPolicy>();
}
