/*
 * Reads, changes and builds the store items that describe sensors. The readers supply a default
 * when a value is absent, so callers see the same result for a missing value and a stored default;
 * the tests for identity and unit keeping are built on those readers. The functions that add items
 * append at the end and throw when the store refuses, while findPastedSensor works on a raw store
 * root for the clipboard code.
 */
#include <setup/sensors/SensorItems.h>

#include <setup/sensors/FunctionTable.h>

#include <setup/channels/SetupChannel.h>

#include "channels/ChannelValues.h"

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <string>

using channelvalues::read;
using channelvalues::write;

// A null item is looked up as type 0, so callers get a reference in either case and need no null
// test of their own.
const ChannelTypeInfo& typeInfoOfItem(const SetupItem* item) noexcept
{
    return ChannelTypeInfo::fromTid(item ? item->tid() : 0);
}

const ChannelTypeInfo& typeInfoByName(std::u16string_view name) noexcept
{
    return ChannelTypeInfo::fromName(name);
}

bool isTextSensor(const SetupItem* item) noexcept
{
    return typeInfoOfItem(item).outputType == 2;
}

bool isFunctionSensor(const SetupItem* item) noexcept
{
    return item && item->tid() == TID_FUNCTION;
}

bool isScalarSensor(const SetupItem* item) noexcept
{
    return item && item->tid() == TID_SCALAR;
}

zarn::String uniqueChildName(SetupItem& parent, const zarn::String& baseName, uint16_t tid)
{
    zarn::String name = baseName;
    // The bare name is tried first and the counter starts at 0: with "Speed" and "Speed0" taken,
    // the result is "Speed1". Only direct children of the given type count as clashes.
    for (unsigned counter = 0; parent.findShallowUtf16(tid, VID_NAME, name.c_str()); ++counter)
        name = baseName + zarn::String::number(counter);
    return name;
}

zarn::RCPtr<SetupItem> findOrCreateX1Scalar(SetupModel& setup)
{
    const zarn::RCPtr<SetupItem> display = setup.rootItem();
    if (!display)
        throw zarn::InternalException(zarn::String(u"findOrCreateX1Scalar: the setup has no setup item"));
    // The lookup by name makes repeated calls return the same item; the name set below must stay
    // equal to the one searched for here, or each call would add another scalar.
    if (zarn::RCPtr<SetupItem> found = display->findShallowUtf8(TID_SCALAR, VID_NAME, "x1 scalar"))
        return found;
    const zarn::RCPtr<SetupItem> scalar = display->insertItem(TID_SCALAR, -1);
    if (!scalar)
        throw zarn::InternalException(zarn::String(u"findOrCreateX1Scalar: the store refused the scalar"));
    scalar->setUtf8(VID_NAME, "x1 scalar");
    write<double>(*scalar, VID_MULTIPLIER, 1.0);
    return scalar;
}

zarn::RCPtr<SetupItem> appendCondition(SetupItem& logicSensor)
{
    // Fetched before the insert, while the last index still means the old last condition;
    // afterwards it would be the new one.
    const zarn::RCPtr<SetupItem> previous = logicSensor.item(TID_GROUP, logicSensor.itemCount(TID_GROUP) - 1);
    const zarn::RCPtr<SetupItem> condition = logicSensor.insertItem(TID_GROUP, -1);
    if (!condition)
        throw zarn::InternalException(zarn::String(u"appendCondition: the store refused the condition"));
    write<double>(*condition, VID_DOUBLE, 0.0);
    write<uint8_t>(*condition, VID_COMPARATOR, 1);
    write<uint8_t>(*condition, VID_LOGIC, 0);
    // VID_LOGIC on a condition concerns the link to the one after it: the new last entry holds 0,
    // and the former last one changes to 1 now that something follows it.
    if (previous)
        write<uint8_t>(*previous, VID_LOGIC, 1);
    return condition;
}

zarn::RCPtr<SetupItem> appendBitmapSelectorEntry(SetupItem& item, double value)
{
    const zarn::RCPtr<SetupItem> entry = item.insertItem(TID_GROUP, -1);
    if (!entry)
        throw zarn::InternalException(zarn::String(u"appendBitmapSelectorEntry: the store refused the entry"));
    write<double>(*entry, VID_DOUBLE, value);
    // The three times are written as explicit zeros, so a new entry has all of them present.
    for (const uint16_t vid : {VID_DURATION, VID_ON_TIME, VID_OFF_TIME})
        write<double>(*entry, vid, 0.0);
    return entry;
}

zarn::RCPtr<SetupItem> addNotificationMessage(SetupItem& channelItem)
{
    const zarn::RCPtr<SetupItem> sensor = channelItem.getReference(ChannelRid::Sensor);
    if (!sensor)
        return nullptr;
    // The slot's number is the message's place, counted before the append.
    const int count = sensor->itemCount(TID_GROUP);
    // The message and its slot are a pair: the text goes under the sensor, the number under the
    // channel item. With two messages present, count is 2, and the third message has index 2 and a
    // slot with VID_IDNUM 2.
    const zarn::RCPtr<SetupItem> message = sensor->insertItem(TID_GROUP, -1);
    if (!message || !message->setUtf8(VID_VARSTR, "") || !message->setUtf8(VID_FORMAT, ""))
        throw zarn::InternalException(zarn::String(u"addNotificationMessage: the store refused the message"));
    const zarn::RCPtr<SetupItem> slot = channelItem.insertItem(TID_GROUP, -1);
    if (!slot || !write<uint16_t>(*slot, VID_IDNUM, static_cast<uint16_t>(count)))
        throw zarn::InternalException(zarn::String(u"addNotificationMessage: the store refused the slot"));
    return message;
}

double multiplierOf(const SetupItem& item)
{
    return read<double>(item, VID_MULTIPLIER).value_or(1.0);
}

double offsetOf(const SetupItem& item)
{
    return read<double>(item, VID_OFFSET).value_or(0.0);
}

uint8_t gainOf(const SetupItem& item)
{
    // The default of 10 is one of the two gains isIdentityScalar accepts, so a scalar without a
    // stored gain can still be an identity.
    return read<uint8_t>(item, VID_GAIN).value_or(10);
}

bool isReciprocal(const SetupItem& item)
{
    return read<uint8_t>(item, VID_RECIPROCAL).value_or(0) != 0;
}

bool isSigned(const SetupItem& item)
{
    return read<uint8_t>(item, VID_SIGNED).value_or(0) != 0;
}

// Tries the widest form first and moves on when a mask is absent or zero. With a 64-bit value of 0
// and a long mask of 0x00F0, the result is 0x00F0; 0 comes back only when none of the three has a
// bit set.
uint64_t bitMaskOf(const SetupItem& item)
{
    if (const uint64_t wide = read<uint64_t>(item, VID_BITMASK_64).value_or(0))
        return wide;
    if (const uint32_t longMask = read<uint32_t>(item, VID_LONG_BITMASK).value_or(0))
        return longMask;
    return read<uint16_t>(item, VID_BITMASK).value_or(0);
}

zarn::String nameOf(const SetupItem& item)
{
    return channelvalues::text(item, VID_NAME);
}

uint16_t tidOf(const SetupItem* item) noexcept
{
    return item ? item->tid() : 0;
}

void setMultiplier(SetupItem& item, double value)
{
    // Exact comparison: a NaN never equals and always writes.
    if (read<double>(item, VID_MULTIPLIER) != value)
        write<double>(item, VID_MULTIPLIER, value);
}

void setOffset(SetupItem& item, double value)
{
    // An absent value compares unequal to any number, so setting 0.0 on an item without an offset
    // does store it, even though offsetOf already reads 0.0.
    if (read<double>(item, VID_OFFSET) != value)
        write<double>(item, VID_OFFSET, value);
}

void clearReciprocal(SetupItem& item)
{
    channelvalues::writeIfDifferent<uint8_t>(item, VID_RECIPROCAL, 0);
}

bool isIdentityScalar(const SetupItem& sensor)
{
    const uint8_t gain = gainOf(sensor);
    // The comparisons are exact: a multiplier of 1.0000001 is no identity. A gain of 0 counts the
    // same as 10.
    return sensor.tid() == TID_SCALAR && multiplierOf(sensor) == 1.0 && offsetOf(sensor) == 0.0 &&
           !isReciprocal(sensor) && (gain == 10 || gain == 0);
}

// Scalars and function tables depend on their contents, the listed kinds pass by type alone, and a
// kind not named here counts as changing the units.
bool sensorPreservesUnits(const SetupItem& sensor)
{
    switch (sensor.tid()) {
    case TID_SCALAR:
        return isIdentityScalar(sensor);
    case TID_FUNCTION:
        // The test only reads the item.
        return isIdentityFunctionTable(zarn::RCPtr<SetupItem>(const_cast<SetupItem*>(&sensor)));
    case TID_MAX:
    case TID_MIN:
    case TID_AVERAGE:
    case TID_VX99_DISTANCE:
    case TID_TIME_FILTER_SSR:
    case TID_TIMEOUT_SSR:
    case TID_VALUE_OUT_OF_RANGE:
        return true;
    default:
        return false;
    }
}

// Only the first known type in the root's list is considered, and only its item 0. A result with
// known set and no sensor means the type was recognised but its item was missing or detached.
PastedSensor findPastedSensor(OP5_ITEM root)
{
    PastedSensor found;
    if (root == nullptr)
        return found;
    const uint32_t kinds = OP5_getTypeList(root, nullptr, 0);
    for (uint32_t index = 0; index < kinds; ++index) {
        const uint16_t tid = OP5_getTypeListItem(root, index);
        // The table answers with an entry of tid 0 for a type it does not know, so such types are
        // passed over.
        if (ChannelTypeInfo::fromTid(tid).tid == 0)
            continue;
        found.known = true;
        OP5_ITEM sensor = OP5_getItem(root, tid, 0);
        if (sensor != nullptr && !OP5_isItemDetached(sensor))
            found.sensor = sensor;
        return found;
    }
    return found;
}
