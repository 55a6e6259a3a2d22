// The document's store operations that make channels and sources, and the
// short text that names the sensor behind a channel's input.

#include <setup/document/SetupModel.h>

#include "channels/ChannelValues.h"

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNameIndex.h>
#include <setup/sensors/SensorKinds.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <string>

using channelvalues::read;
using channelvalues::write;

namespace {

// Gives the root item or throws, so callers need no null test of their own. The text in `what`
// goes in front of the message to tell which operation failed.
zarn::RCPtr<SetupItem> setupItemOf(const SetupModel& setup, const char16_t* what)
{
    zarn::RCPtr<SetupItem> root = setup.rootItem();
    if (!root)
        throw zarn::InternalException(zarn::String(what) + u": the setup has no setup item");
    return root;
}

// Every channel of the colour-gradient kind shows the setup's one gradient;
// there is no making one on the fly.
zarn::RCPtr<SetupItem> defaultColourGradient(const SetupItem& root)
{
    if (zarn::RCPtr<SetupItem> gradient = root.childItem(TID_COLOUR_GRADIENT, 0))
        return gradient;
    throw zarn::Exception(zarn::translate(u"Default colour gradient sensor not found"));
}

// The first longest text among the sensor's entries. An entry without a
// text keeps the one before it, which can never be longer, so only entries
// with a text of their own count.
zarn::String longestEntryText(const SetupItem& sensor)
{
    zarn::String longest;
    for (int i = 0, n = sensor.itemCount(TID_GROUP); i < n; ++i) {
        const zarn::RCPtr<SetupItem> entry = sensor.item(TID_GROUP, i);
        if (!entry || !entry->hasValue(VID_VARSTR))
            continue;
        zarn::String text = channelvalues::text(*entry, VID_VARSTR);
        // Strictly longer is needed to replace the text held, so a tie keeps the earlier entry:
        // lengths 3, 5, 5 give the second entry.
        if (text.size() > longest.size())
            longest = std::move(text);
    }
    return longest;
}

// A sensor with no entries, or with blank texts only, comes back from longestEntryText as an empty
// string and is shown as an input error.
zarn::String entryDescription(const SetupItem& sensor)
{
    zarn::String text = longestEntryText(sensor);
    return text.empty() ? zarn::translate(u"Error in Input").str() : text;
}

zarn::String flagsDescription(const SetupItem& sensor)
{
    // A missing value and an unlisted one read differently: no stored flag gives "Error in Input",
    // while a stored 5 falls to the default and gives "Unknown Flag".
    const std::optional<uint16_t> flag = read<uint16_t>(sensor, VID_STATUS_FLAGS);
    if (!flag)
        return zarn::translate(u"Error in Input").str();
    switch (*flag) {
    case 0:
    case 1:
        // The stored number counts from zero and the label from one, so 0 reads "CAN 1 OK" and 1
        // reads "CAN 2 OK".
        return zarn::translate(u"CAN %0 OK").arg(zarn::String::number(*flag + 1)).str();
    case 2:
        return zarn::translate(u"Serial").str();
    case 3:
        return zarn::translate(u"Log Status").str();
    case 4:
        return zarn::translate(u"Ethernet Status").str();
    default:
        return zarn::translate(u"Unknown Flag").str();
    }
}

} // namespace

// Refuses a duplicate name before anything is inserted, then writes the name and output type to a
// new item under the root. A duplicate raises zarn::Exception with a translated text; a store that
// refuses the item or a value raises InternalException.
zarn::RCPtr<SetupItem> SetupModel::createOutput(const zarn::String& name, uint16_t outputType)
{
    const zarn::RCPtr<SetupItem> root = setupItemOf(*this, u"SetupModel::createOutput");
    // The name index rules a name out without a look at every channel.
    const SetupNameIndex* names = ensureNameIndex(TID_OUTPUT);
    // The index can only clear a name, not condemn it: a count of zero skips the search, while a
    // positive count or a missing index leaves the decision to the search of the root's outputs.
    if ((!names || names->count(TID_OUTPUT, zarn::toUtf8(name)) > 0) &&
        root->findShallowUtf16(TID_OUTPUT, VID_NAME, name.c_str()))
        throw zarn::Exception(zarn::translate(u"Duplicate channel name: ") + name);
    const zarn::RCPtr<SetupItem> item = root->insertItem(TID_OUTPUT, -1);
    if (!item || !item->setUtf16(VID_NAME, name.c_str()) || !write<uint16_t>(*item, VID_OUTPUT_TYPE, outputType))
        throw zarn::InternalException(zarn::String(u"SetupModel::createOutput: the store refused the channel"));
    return item;
}

// Picks the sensor item for a channel in one of three ways: the setup's existing gradient, an
// existing item of a kind that is shared, or a new item. The name is used only when an item is
// made, so a reused sensor keeps the name it has.
zarn::RCPtr<SetupItem> SetupModel::sensorFor(const zarn::String& name, uint16_t tid)
{
    const zarn::RCPtr<SetupItem> root = setupItemOf(*this, u"SetupModel::sensorFor");
    if (tid == TID_COLOUR_GRADIENT)
        return defaultColourGradient(*root);
    // For these kinds the first request creates the item and later ones find it at index 0, so
    // several channels may refer to one sensor. A change to such a sensor therefore reaches all of
    // them.
    if (isInstanceSensorKind(tid))
        if (zarn::RCPtr<SetupItem> shared = root->childItem(tid, 0))
            return shared;
    return createChannelItem(*root, name, tid);
}

// Makes the output first and its sensor second, then ties them by reference. The gradient is
// looked up ahead of both because it is the one kind that sensorFor cannot create and would throw
// for.
zarn::RCPtr<SetupItem> SetupModel::createChannelWithSensor(const zarn::String& name, uint16_t outputType, uint16_t tid)
{
    const zarn::RCPtr<SetupItem> root = setupItemOf(*this, u"SetupModel::createChannelWithSensor");
    // Refused before the channel exists (createOutput checks its name before
    // writing), so a failed add leaves nothing behind.
    if (tid == TID_COLOUR_GRADIENT)
        defaultColourGradient(*root);
    const zarn::RCPtr<SetupItem> item = createOutput(name, outputType);
    // Without a sensor the reference is removed outright, so the channel reads as having none;
    // inputSensorDescription reports that state as "No sensor".
    if (const zarn::RCPtr<SetupItem> sensor = sensorFor(name, tid))
        item->setReference(ChannelRid::Sensor, VID_NAME, sensor);
    else
        item->removeReference(ChannelRid::Sensor);
    return item;
}

zarn::RCPtr<SetupItem> SetupModel::addCanSource(const zarn::String& name, int equipmentIndex)
{
    const zarn::RCPtr<SetupItem> equipment = externalEquipmentItem(equipmentIndex);
    // An index that yields no equipment item is refused here, before anything is inserted.
    if (!equipment)
        throw zarn::Exception(zarn::translate(u"addCanSource: Invalid source external equipment index"));
    const zarn::RCPtr<SetupItem> source = equipment->insertItem(TID_SOURCE, -1);
    if (!source || !source->setUtf8(VID_NAME, zarn::toUtf8(std::u16string_view(name)).c_str()) ||
        !write<uint16_t>(*source, VID_CAN_OUTPUT, 0))
        throw zarn::InternalException(zarn::String(u"addCanSource: the store refused the source"));
    return source;
}

// Finds the scalar by its name alone and returns it as it stands, without looking at its
// multiplier. The name searched for and the name written below must stay the same text, otherwise
// each call would insert another scalar.
zarn::RCPtr<SetupItem> SetupModel::findOrCreateUnityScalar()
{
    const zarn::RCPtr<SetupItem> display = displayItem();
    if (!display)
        throw zarn::InternalException(zarn::String(u"findOrCreateUnityScalar: the setup has no display item"));
    if (zarn::RCPtr<SetupItem> found = display->findShallowUtf8(TID_SCALAR, VID_NAME, "x1 scalar"))
        return found;
    const zarn::RCPtr<SetupItem> scalar = display->insertItem(TID_SCALAR, -1);
    if (!scalar || !scalar->setUtf8(VID_NAME, "x1 scalar") || !write<double>(*scalar, VID_MULTIPLIER, 1.0))
        throw zarn::InternalException(zarn::String(u"findOrCreateUnityScalar: the store refused the scalar"));
    return scalar;
}

// Makes a new item under the given parent through the same helper as sensorFor, but without that
// method's reuse of shared kinds or its gradient rule. A null parent raises InternalException.
zarn::RCPtr<SetupItem> SetupModel::createTypedItem(const zarn::RCPtr<SetupItem>& parent, const zarn::String& name,
                                                   uint16_t tid)
{
    if (!parent)
        throw zarn::InternalException(zarn::String(u"createTypedItem: no parent item"));
    return createChannelItem(*parent, name, tid);
}

// Follows two references, from the item to its input channel and from there to that channel's
// sensor, and words the result by the sensor's kind. Each missing link has its own text, so a
// reader can tell an unconnected item from an input that lacks a sensor.
zarn::String SetupModel::inputSensorDescription(const zarn::RCPtr<SetupItem>& item) const
{
    // A null item is treated like one without an input.
    const zarn::RCPtr<SetupItem> input = item ? item->getReference(ChannelRid::GaugeSource) : nullptr;
    if (!input)
        return zarn::translate(u"No input").str();
    const zarn::RCPtr<SetupItem> sensor = input->getReference(ChannelRid::Sensor);
    if (!sensor)
        return zarn::translate(u"No sensor").str();
    switch (sensor->tid()) {
    case TID_OUTPUT_ERROR_STR:
        return zarn::translate(u"ErrorStr").str();
    // These two kinds take their wording from the sensor's own entries, unlike the fixed texts
    // around them.
    case TID_BIT_STRING:
    case TID_ERROR_STRING:
        return entryDescription(*sensor);
    case TID_FLAGS:
        return flagsDescription(*sensor);
    case TID_COMSTR:
        return zarn::translate(u"ECUString").str();
    case TID_HISTORY_STRING:
        return zarn::translate(u"History string").str();
    case TID_TXT_MSG_SSR:
        return zarn::translate(u"Last Text Message").str();
    // Any other sensor kind ends here, with the same words as an entry sensor whose texts are all
    // blank.
    default:
        return zarn::translate(u"Error in Input").str();
    }
}
