#include <channels/filters/ChannelFilterEditors.h>

#include <channels/filters/ChannelFilterListModel.h>
#include <channels/filters/ChannelFilterListPicker.h>
#include <channels/filters/ChannelFilterPicker.h>
#include <channels/filters/ChannelFilterProperty.h>
#include <channels/pickers/ChannelPropertyEditors.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/property/EnumPolicy.h"

// Found through ADL: the policy lives in the global namespace.
template <typename P>
wxWindow* createPolicyEditor(const ChannelFilterPropertyPolicy&, zarn::Model*, P* property, wxWindow* parent,
                             const ChannelFilter::Chain& chain, long)
{
    auto* picker = new ChannelFilterListPicker(parent, chain, 0x10000000);
    const zarn::GuardedPtr<zarn::Property> held(property);
    // The chain changed in place: the property is applied again as it is.
    picker->changed.connect(picker, [held, property] {
        if (held && !property->isExpired())
            property->setValue(property->value());
    });
    return picker;
}

namespace ChannelFilter {

void registerParameterEditors()
{
    zarn::gui::wx::registerCorePolicyEditors();
    zarn::gui::wx::registerPolicyEditor<zarn::FilterResetTrigger, zarn::EnumPolicy>();
    channels::registerChannelPropertyEditors();
}

void registerChannelFilterEditors()
{
    zarn::gui::wx::registerPolicyEditor<Chain, ChannelFilterPropertyPolicy>();
    setPickerEditor([](const PickerRequest& request) -> wxWindow* {
        auto* picker = new Picker(request.parent, request.entry ? request.entry->filter() : nullptr);
        picker->setText(zarn::gui::wx::toWx(request.text));
        const std::function<zarn::String()> describe = request.describe;
        const auto follow = [picker, describe] {
            if (describe)
                picker->setText(zarn::gui::wx::toWx(describe()));
        };
        picker->closed.connect(picker, follow);
        if (request.refresh)
            request.refresh->connect(picker, follow);
        return picker;
    });
}

} // namespace ChannelFilter
