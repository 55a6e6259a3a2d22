#include <channels/pickers/ChannelPropertyEditors.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/document/SetupModel.h>

#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/property/ShowExceptionMessage.h"

#include <exception>
#include <memory>

namespace {

// The picker shows the property's value; loading it must not write it back.
template <typename P>
void showChannelValue(P& property, channels::ChannelPicker& picker, bool& updating)
{
    const bool was = updating;
    updating = true;
    if (property.hasSingleValue()) {
        picker.setChannel(zarn::GuardedPtr<Channel>(property.value().get()));
    } else {
        picker.clearChannel();
        picker.multipleText();
    }
    updating = was;
}

} // namespace

// Found through ADL: the policy lives in the global namespace.
template <typename P>
wxWindow* createPolicyEditor(const InputChannelPolicy& policy, zarn::Model* model, P* property, wxWindow* parent,
                             const zarn::GuardedPtr<SetupChannel>&, long style)
{
    auto* picker = new channels::ChannelPicker(parent, 0, style);
    if (policy.setup)
        if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&policy.setup->channelModel()))
            picker->setChannelModel(unified->getFilterModel(policy.channelType));
    // An editor's own channel is never offered as its input.
    picker->setFilter(zarn::GuardedPtr<Channel>(dynamic_cast<Channel*>(policy.channelFilter.get())));
    auto updating = std::make_shared<bool>(false);
    showChannelValue(*property, *picker, *updating);

    zarn::GuardedPtr<P> handle(property);
    zarn::GuardedPtr<channels::ChannelPicker> control(picker);
    property->valueChanged.connect(picker, [handle, control, updating](const zarn::GuardedPtr<SetupChannel>&) {
        P* p = handle.get();
        channels::ChannelPicker* c = control.get();
        if (p && c && !p->isExpired())
            showChannelValue(*p, *c, *updating);
    });
    picker->channelChanged.connect([handle, policy, updating](const zarn::GuardedPtr<Channel>& pick) {
        if (*updating)
            return;
        // The pick is a unified channel: the policy finds the setup channel
        // of its kind under the name, as typed text would.
        zarn::GuardedPtr<SetupChannel> picked;
        try {
            policy.parse(pick.get() ? pick->name() : zarn::String(), picked);
        } catch (const std::exception& error) {
            zarn::showExceptionMessage(error);
            return;
        }
        zarn::gui::wx::writeEditedValue(handle, picked);
    });
    if (model) {
        zarn::GuardedPtr<zarn::Model> owner(model);
        picker->channelChanged.connect([owner, updating](const zarn::GuardedPtr<Channel>&) {
            if (zarn::Model* m = owner.get(); m && !*updating)
                m->notifySelectionReset();
        });
    }
    return picker;
}

namespace channels {

void registerChannelPropertyEditors()
{
    zarn::gui::wx::registerPolicyEditor<zarn::GuardedPtr<SetupChannel>, InputChannelPolicy>();
}

} // namespace channels
