/*
 * Gives a logic page's channel a sensor of its own when the sensor is shared, and creates the edit
 * fields for times. unshareSensor() copies the shared sensor within its group, names the copy
 * after the channel and points the channel at it. After a true result the caller has to bind the
 * channel again, so that the page takes up the copy.
 */
#include <channels/pages/LogicEditorPage.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

namespace channels {

namespace {

constexpr uint16_t kSensorReference = 65;

// The channel's name, or the name followed by 0, 1 ... when the setup item
// already holds a sensor of the TID under it.
zarn::String freeSensorName(SetupItem& root, uint16_t tid, const zarn::String& channelName)
{
    // With "Oil" and "Oil0" taken, the loop tries "Oil", then "Oil0", and ends with "Oil1".
    zarn::String candidate = channelName;
    for (uint32_t counter = 0; root.findChildByText(tid, VID_NAME, candidate); ++counter)
        candidate = channelName + zarn::String::number(counter);
    return candidate;
}

} // namespace

bool LogicEditorPage::unshareSensor(const zarn::RCPtr<SetupItem>& channelItem)
{
    const zarn::RCPtr<SetupItem> sensor = sensorItem();
    if (!sensor || !channelItem)
        return false;
    uint8_t automatic = 0;
    if (sensor->getValueTP(VID_AUTO, &automatic) && automatic != 0)
        return false;
    // A sensor with fewer than two referrers is not shared, so there is nothing to copy.
    if (sensor->getReferrers().size() < 2)
        return false;
    const zarn::RCPtr<SetupGroup> group = sensor->parentGroup();
    if (!group)
        return false;
    const zarn::String channelName = getChannelName();
    SetupUndoScope scope(sensor, zarn::translate(u"Unshare channel sensor (%0)").arg(channelName).str());
    const zarn::RCPtr<SetupItem> copy = group->append();
    // Without a copy the channel keeps the shared sensor: dropping its
    // reference would lose the conversion.
    if (!copy)
        return false;
    // The copy comes before the writes below, so that the source's name and flag cannot replace
    // them.
    copy->copyFrom(*sensor);
    const zarn::RCPtr<SetupItem> root = sensor->setup()->rootItem();
    const zarn::String name = root ? freeSensorName(*root, sensor->tid(), channelName) : channelName;
    // The flag makes the next unshareSensor() call on this copy return early.
    copy->insertValueT<uint8_t>(VID_AUTO, 1);
    copy->setUtf16(VID_NAME, name.c_str());
    channelItem->setReference(kSensorReference, VID_NAME, copy);
    scope.close();
    return true;
}

zarn::gui::wx::DoubleEdit* LogicEditorPage::makeSecondsEdit(wxWindow* parent)
{
    // Three decimals of a second are whole milliseconds.
    auto* edit = new zarn::gui::wx::DoubleEdit(parent, 0.0);
    edit->setRoundingDecimals(3);
    edit->setDisplayDecimals(3);
    return edit;
}

} // namespace channels
