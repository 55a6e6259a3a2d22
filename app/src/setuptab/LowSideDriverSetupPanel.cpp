/*
 * Shows one label and channel picker per low-side driver that the document's display type lists,
 * and keeps each picker in step with reference 1 of the matching item in the monitor gauge group.
 * Loading a setup changes the watched group and rebuilds the rows; a refresh reads the references
 * back into the pickers; a pick goes the other way through setInput, inside an undo scope. The row
 * index ties it together: picker i belongs to entry i of the display type's driver list. Code that
 * changes a picker holds an Updating guard, and setInput does nothing while updating_ is set, so
 * showing a value never writes it back.
 */
#include "setuptab/LowSideDriverSetupPanel.h"

#include <wx/sizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <opalite5/Identifiers.h>

#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/MonitorGauges.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"

namespace vantic::setuptab {

namespace {

namespace gw = zarn::gui::wx;

// The driver item's reference to the channel that switches the output.
constexpr uint16_t kDriverInputReference = 1;
// Numeric outputs drive a low-side output.
constexpr uint32_t kDriverChannelMask = 1024;

// Static, so that the reference createEditors binds when there is no document stays valid after
// the return.
const std::vector<LowSideDriverInfo>& noDrivers()
{
    static const std::vector<LowSideDriverInfo> none;
    return none;
}

zarn::String driverItemName(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return zarn::String(name);
}

} // namespace

LowSideDriverSetupPanel::LowSideDriverSetupPanel(wxWindow* parent) : SetupPanel(parent, "LowSideDriverSetupPanel")
{
    auto* title = new gw::LabelDivider(this, zarn::translate(u"Low Side Driver Setup"));
    auto* info = new gw::Label(this, zarn::translate(u"Select channels to control low side driver outputs."));
    gw::setHelpId("LowSideDriverSetupPanel/labelInfo", info);
    const int spacing = gw::standardSpacing();
    editors_ = new wxFlexGridSizer(2, spacing, spacing);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(info, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(editors_, 0, wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

LowSideDriverSetupPanel::~LowSideDriverSetupPanel()
{
    unwatch(group_);
}

void LowSideDriverSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    unwatch(group_);
    setup_ = std::move(setup);
    if (setup_)
        watch(group_, setupgauges::monitorGaugeGroup(*setup_));
    // Needs setup_ and group_ in place: each new picker looks up its driver item in them straight
    // away.
    createEditors();
    Layout();
}

void LowSideDriverSetupPanel::createEditors()
{
    const Updating updating(*this);
    // Destroys the old labels and pickers, which leaves the pointers in pickers_ dangling until
    // the next line drops them.
    editors_->Clear(true);
    pickers_.clear();
    // Stays null without a document, or when its channel model is not a unified one; the pickers
    // are then given a null model.
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> offered;
    SetupModel* document = setupModel();
    if (document)
        if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&document->channelModel()))
            offered = unified->getFilterModel(kDriverChannelMask);
    const std::vector<LowSideDriverInfo>& drivers =
        document ? document->displayTypeInfo().lowSideDrivers : noDrivers();
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        auto* label = new gw::Label(this, zarn::fromUtf8(drivers[i].name));
        auto* picker = new channels::ChannelPicker(this, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
        picker->setChannelModel(offered);
        // Must come before showInput, which ignores an index outside pickers_: for the first
        // driver, index 0 is only accepted once the size is 1.
        pickers_.push_back(picker);
        showInput(i);
        // Connected after the stored value is shown. The lambda keeps the row index, not the
        // driver; that holds because rows are rebuilt as a whole. The signal's channel is unused,
        // as setInput reads the picker itself.
        picker->channelChanged.connect(this, [this, i](const zarn::GuardedPtr<Channel>&) { setInput(i); });
        editors_->Add(label, 1, wxALIGN_CENTER_VERTICAL);
        editors_->Add(picker, 1, wxEXPAND);
    }
}

// Finds the item by two values together, the gauge type and the id number, since either alone
// could also fit another gauge. The first valid match wins. Null means no group, no document, an
// index past the display's drivers or no such item.
zarn::RCPtr<SetupItem> LowSideDriverSetupPanel::driverItem(std::size_t index) const
{
    SetupModel* document = setupModel();
    if (!group_ || !document)
        return nullptr;
    const std::vector<LowSideDriverInfo>& drivers = document->displayTypeInfo().lowSideDrivers;
    if (index >= drivers.size())
        return nullptr;
    for (const zarn::RCPtr<SetupItem>& item : group_->items()) {
        if (!item || !item->isValid())
            continue;
        uint16_t type = 0;
        uint16_t id = 0;
        if (item->getValueTP<uint16_t>(VID_GAUGE, &type) && type == drivers[index].gaugeType &&
            item->getValueTP<uint16_t>(VID_IDNUM, &id) && id == drivers[index].id)
            return item;
    }
    return nullptr;
}

void LowSideDriverSetupPanel::showInput(std::size_t index)
{
    if (index >= pickers_.size())
        return;
    const Updating updating(*this);
    // Reference 1 of the item is the stored pick, so this is the store-to-picker half of what
    // setInput writes.
    if (const zarn::RCPtr<SetupItem> driver = driverItem(index))
        pickers_[index]->setChannelItem(driver->getReference(kDriverInputReference));
}

void LowSideDriverSetupPanel::refresh()
{
    const FrozenRefresh frozen(*this);
    for (std::size_t i = 0; i < pickers_.size(); ++i)
        showInput(i);
}

void LowSideDriverSetupPanel::setInput(std::size_t index)
{
    // A set updating_ means the change came from this page showing a value, not from the user.
    if (updating_ || index >= pickers_.size())
        return;
    const zarn::RCPtr<SetupItem> driver = driverItem(index);
    if (!driver) {
        // Nowhere to keep the pick: the picker must not show it as kept.
        const Updating updating(*this);
        pickers_[index]->clearChannel();
        return;
    }
    const zarn::RCPtr<SetupItem> channel = pickers_[index]->getChannelItemRef();
    const zarn::RCPtr<SetupItem> current = driver->getReference(kDriverInputReference);
    if (channel) {
        // Picking the stored channel again leaves before the undo scope opens, so it adds no step.
        if (current == channel)
            return;
        // With a driver named "LSD1" and a channel named "Pump" the step reads: Set Low Side
        // Driver 'LSD1' input channel to 'Pump'.
        const zarn::String label = zarn::translate(u"Set Low Side Driver '%0' input channel to '%1'.")
                                       .arg(driverItemName(*driver))
                                       .arg(driverItemName(*channel))
                                       .str();
        const SetupUndoScope scope = SetupUndoScope::openOrJoin(*driver->setup(), label);
        driver->setNamedReference(kDriverInputReference, channel);
        return;
    }
    // Asks for the reference record, not for current: a record can remain when its channel is
    // gone, and it must still be possible to clear it. With no record there is nothing to undo, so
    // no step is opened.
    if (!driver->hasReference(kDriverInputReference))
        return;
    const zarn::String label =
        zarn::translate(u"Clear Low Side Driver '%0'").arg(driverItemName(*driver)).str();
    const SetupUndoScope scope = SetupUndoScope::openOrJoin(*driver->setup(), label);
    driver->removeReference(kDriverInputReference);
}

} // namespace vantic::setuptab
