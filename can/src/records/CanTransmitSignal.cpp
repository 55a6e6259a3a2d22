#include <can/records/CanTransmitSignal.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "CanTransmitValues.h"

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace can {

namespace {

// Numeric group first, then special; pick order within each.
struct TxTypeRow {
    uint16_t code;
    const char16_t* name;
    uint8_t bytes;
    bool bigEndian;
    bool special;
    uint8_t pick;
};

constexpr std::array<TxTypeRow, 37> kTxTypes{{
    {0, u"Double LE", 8, false, false, 16},
    {1, u"Float LE", 4, false, false, 18},
    {2, u"Unsigned Int32 BE", 4, true, false, 8},
    {3, u"Unsigned Int32 LE", 4, false, false, 9},
    {4, u"Signed Int32 BE", 4, true, false, 10},
    {5, u"Signed Int32 LE", 4, false, false, 11},
    {6, u"Unsigned Int16 BE", 2, true, false, 4},
    {7, u"Unsigned Int16 LE", 2, false, false, 5},
    {8, u"Signed Int16 BE", 2, true, false, 6},
    {9, u"Signed Int16 LE", 2, false, false, 7},
    {10, u"Signed Int8", 1, true, false, 3},
    {11, u"Unsigned Int8", 1, true, false, 2},
    {12, u"Hour", 1, true, true, 1},
    {13, u"Minutes", 1, true, true, 2},
    {14, u"Seconds", 1, true, true, 3},
    {15, u"Minutes & Seconds BE", 1, true, true, 4},
    {16, u"Minutes & Seconds LE", 1, false, true, 5},
    {17, u"Serial Number", 2, true, true, 13},
    {18, u"Version Text", 6, true, true, 16},
    {19, u"Unsigned Int64 BE", 8, true, false, 12},
    {20, u"Unsigned Int64 LE", 8, false, false, 13},
    {21, u"Signed Int64 BE", 8, true, false, 14},
    {22, u"Signed Int64 LE", 8, false, false, 15},
    {33, u"Double BE", 8, true, false, 17},
    {34, u"Float BE", 4, true, false, 19},
    {35, u"Boolean (8 bit)", 1, true, false, 1},
    {36, u"Day", 1, true, true, 9},
    {37, u"Month", 1, true, true, 10},
    {38, u"Year", 1, true, true, 11},
    {39, u"Hundredths", 1, true, true, 6},
    {40, u"Thousandths BE", 2, true, true, 7},
    {41, u"Thousandths LE", 2, false, true, 8},
    {42, u"Year Since 1980", 1, true, true, 12},
    {43, u"Setup Version", 8, true, true, 17},
    {46, u"Setup Name", 8, true, true, 18},
    {48, u"Serial (32-bit)", 4, true, true, 14},
    {49, u"PCB Serial", 4, true, true, 15},
}};

const TxTypeRow* txTypeRow(uint16_t code)
{
    for (const TxTypeRow& row : kTxTypes)
        if (row.code == code)
            return &row;
    return nullptr;
}

std::vector<uint16_t> txTypesOfGroup(bool special)
{
    std::vector<const TxTypeRow*> rows;
    for (const TxTypeRow& row : kTxTypes)
        if (row.special == special)
            rows.push_back(&row);
    std::vector<uint16_t> codes(rows.size());
    for (const TxTypeRow* row : rows)
        codes[row->pick - 1u] = row->code;
    return codes;
}

// General notation, 10 significant digits, no trailing zeros; a point
// whatever the user's locale.
zarn::String txNumberText(double value)
{
    char buffer[64];
    const std::to_chars_result end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    return zarn::fromUtf8(std::string(buffer, end.ptr));
}

} // namespace

// --- the type table ---

zarn::String canTransmitSignalTypeName(uint16_t code)
{
    const TxTypeRow* row = txTypeRow(code);
    return zarn::translate(row ? row->name : u"Undefined").str();
}

uint16_t canTransmitSignalTypeWidth(uint16_t code)
{
    if (const TxTypeRow* row = txTypeRow(code))
        return row->bytes;
    return code >= 23 && code <= 26 ? 3 : 0;
}

bool canTransmitSignalTypeIsBigEndian(uint16_t code)
{
    if (const TxTypeRow* row = txTypeRow(code))
        return row->bigEndian;
    if (code == 24 || code == 26 || (code >= 27 && code <= 29))
        return false;
    return true;
}

const std::vector<uint16_t>& canTransmitValueTypes()
{
    static const std::vector<uint16_t> types = txTypesOfGroup(false);
    return types;
}

const std::vector<uint16_t>& canTransmitSpecialTypes()
{
    static const std::vector<uint16_t> types = txTypesOfGroup(true);
    return types;
}

bool canTransmitIsSpecialType(uint16_t code)
{
    const TxTypeRow* row = txTypeRow(code);
    return row && row->special;
}

// --- reading ---

zarn::RCPtr<SetupItem> CanTransmitSignal::messageItem() const
{
    return item_ ? item_->parentItem() : nullptr;
}

bool CanTransmitSignal::isScalingChannel(const SetupItem* item)
{
    if (!item || !item->hasValue(VID_NAME))
        return false;
    char name[64] = {};
    item->getUtf8Buffer(VID_NAME, name, sizeof name);
    name[sizeof name - 1] = '\0';
    const size_t prefix = std::strlen(kCanTransmitScalingPrefix);
    return std::strlen(name) >= prefix && std::strncmp(name, kCanTransmitScalingPrefix, prefix) == 0;
}

uint16_t CanTransmitSignal::type() const { return transmit::storedOr<uint16_t>(item_.get(), VID_DATA_SPEC, kCanTransmitDefaultType); }

uint16_t CanTransmitSignal::bytePosition() const { return transmit::storedOr<uint16_t>(item_.get(), VID_POS, 0); }

uint16_t CanTransmitSignal::width() const { return canTransmitSignalTypeWidth(type()); }

uint32_t CanTransmitSignal::lastBytePosition() const
{
    // Wide: a position near the top of 16 bits still ends past any length.
    const uint32_t bytes = width();
    const uint32_t first = bytePosition();
    return bytes == 0 ? first : first + bytes - 1;
}

bool CanTransmitSignal::isBigEndian() const { return canTransmitSignalTypeIsBigEndian(type()); }

double CanTransmitSignal::multiplier() const { return transmit::storedOr<double>(item_.get(), VID_MULTIPLIER, 1.0); }

double CanTransmitSignal::offset() const { return transmit::storedOr<double>(item_.get(), VID_OFFSET, 0.0); }

bool CanTransmitSignal::hasMultiplier() const { return !(multiplier() == 1.0); }

bool CanTransmitSignal::hasOffset() const { return !(offset() == 0.0); }

zarn::units::UnitID CanTransmitSignal::units() const
{
    std::u16string text;
    if (!item_ || !item_->hasValue(VID_UNITS) || !item_->getUtf16(VID_UNITS, text))
        return {};
    return zarn::units::UnitID(zarn::String(std::move(text)));
}

zarn::String CanTransmitSignal::unitsText() const
{
    SetupModel* setup = item_ ? item_->setup() : nullptr;
    if (!setup)
        return {};
    return setup->unitLabel(units());
}

bool CanTransmitSignal::hasRealUnits() const
{
    const zarn::units::UnitID unit = units();
    if (unit.mainPart.empty() && unit.prefix.empty())
        return false;
    const std::string text = zarn::toUtf8(unit.toString());
    return text.rfind("unitless:", 0) != 0;
}

bool CanTransmitSignal::needsScaling() const { return hasMultiplier() || hasOffset() || hasRealUnits(); }

zarn::RCPtr<SetupItem> CanTransmitSignal::sourceItem() const
{
    return item_ ? item_->getReference(ChannelRid::Source) : nullptr;
}

zarn::GuardedPtr<Channel> CanTransmitSignal::sourceChannel() const
{
    const zarn::RCPtr<SetupItem> source = sourceItem();
    if (!source)
        return {};
    if (isScalingChannel(source.get()))
        return zarn::GuardedPtr<Channel>(SetupChannel::sourceChannelOf(source).get());
    return zarn::GuardedPtr<Channel>(source->channel());
}

zarn::String CanTransmitSignal::sourceChannelName() const
{
    const zarn::GuardedPtr<Channel> source = sourceChannel();
    Channel* channel = source.get();
    return channel ? channel->name() : zarn::String();
}

zarn::String CanTransmitSignal::channelText() const
{
    zarn::String name = sourceChannelName();
    return name.empty() ? typeName() : name;
}

uint8_t CanTransmitSignal::messageDlc() const
{
    if (!item_)
        return 0;
    return transmit::storedOr<uint8_t>(messageItem().get(), VID_CAN_DLC, 8);
}

bool CanTransmitSignal::messageIsCanFd() const
{
    return item_ && transmit::storedOr<uint16_t>(messageItem().get(), VID_PROTOCOL_TYPE, 0) == 2;
}

// --- editing ---

template <class Fn>
void CanTransmitSignal::edit(const zarn::String& label, Fn&& fn)
{
    SetupModel* setup = item_ ? item_->setup() : nullptr;
    if (!setup)
        return;
    SetupUndoStep::run(*setup, label, [&](SetupUndoScope&) { fn(); });
}

void CanTransmitSignal::setType(uint16_t code)
{
    if (!item_)
        return;
    edit(zarn::translate(u"Set CAN transmit signal type to %0").arg(canTransmitSignalTypeName(code)).str(),
         [&] { item_->setValueT<uint16_t>(VID_DATA_SPEC, code); });
}

void CanTransmitSignal::setBytePosition(uint16_t position)
{
    if (!item_)
        return;
    edit(zarn::translate(u"Set CAN transmit signal byte position to %0")
             .arg(zarn::String::number(static_cast<long long>(position)))
             .str(),
         [&] { item_->setValueT<uint16_t>(VID_POS, position); });
}

void CanTransmitSignal::setMultiplier(double value)
{
    if (!item_)
        return;
    edit(zarn::translate(u"Set CAN transmit signal multiplier to %0").arg(txNumberText(value)).str(), [&] {
        // An absent value reads as 1 and counts as stored.
        if (!(multiplier() == value) && item_->insertValueT<double>(VID_MULTIPLIER, value))
            refreshScaling();
    });
}

void CanTransmitSignal::setOffset(double value)
{
    if (!item_)
        return;
    edit(zarn::translate(u"Set CAN transmit signal scale offset to %0").arg(txNumberText(value)).str(), [&] {
        if (!(offset() == value) && item_->insertValueT<double>(VID_OFFSET, value))
            refreshScaling();
    });
}

void CanTransmitSignal::setUnits(const zarn::units::UnitID& unit)
{
    if (!item_)
        return;
    edit(zarn::translate(u"Set CAN transmit signal units to %0").arg(unit.mainPart).str(), [&] {
        const zarn::String text = unit.toString();
        if (!(units().toString() == text) && item_->setUtf16(VID_UNITS, std::u16string(text).c_str()))
            refreshScaling();
    });
}

void CanTransmitSignal::setSourceChannel(const zarn::GuardedPtr<Channel>& channel)
{
    if (!item_)
        return;
    edit(zarn::translate(u"Set CAN transmit signal source channel").str(), [&] {
        SetupChannel* target = transmit::setupChannelOf(channel.get());
        const zarn::RCPtr<SetupItem> targetItem = target ? target->item() : nullptr;
        const zarn::RCPtr<SetupItem> current = sourceItem();
        if (current && isScalingChannel(current.get())) {
            if (targetItem) {
                SetupChannel::setSourceItemOf(current, targetItem);
            } else {
                SetupChannel::removeChannelItem(current);
                // The scaling channel was the only thing it led to.
                item_->removeReference(ChannelRid::Source);
            }
            return;
        }
        if (targetItem) {
            if (needsScaling())
                createScalingChannel(zarn::GuardedPtr<Channel>(target));
            else if (current.get() != targetItem.get())
                item_->setReference(ChannelRid::Source, VID_NAME, targetItem);
            return;
        }
        if (current || item_->getReferenceVid(ChannelRid::Source) != 0)
            item_->removeReference(ChannelRid::Source);
    });
}

bool CanTransmitSignal::ensureDefaults()
{
    if (!item_)
        return false;
    bool wrote = false;
    if (!item_->hasValue(VID_DATA_SPEC)) {
        setType(kCanTransmitDefaultType);
        wrote = true;
    }
    if (!item_->hasValue(VID_POS)) {
        setBytePosition(0);
        wrote = true;
    }
    // The setters skip a value that reads as the default already.
    if (!item_->hasValue(VID_MULTIPLIER)) {
        edit(zarn::translate(u"Set CAN transmit signal multiplier to %0").arg(txNumberText(1.0)).str(),
             [&] { item_->insertValueT<double>(VID_MULTIPLIER, 1.0); });
        wrote = true;
    }
    if (!item_->hasValue(VID_OFFSET)) {
        edit(zarn::translate(u"Set CAN transmit signal scale offset to %0").arg(txNumberText(0.0)).str(),
             [&] { item_->insertValueT<double>(VID_OFFSET, 0.0); });
        wrote = true;
    }
    return wrote;
}

void CanTransmitSignal::writeScaling(SetupItem& scalingItem) const
{
    double m = multiplier();
    const double o = offset();
    double outMultiplier = 1.0;
    double outOffset = 0.0;
    if (!(m == 1.0 && o == 0.0)) {
        if (m == 0.0)
            m = 1.0;
        outMultiplier = 1.0 / m;
        outOffset = -o / m;
    }
    if (const zarn::RCPtr<SetupItem> conversion = scalingItem.getReference(ChannelRid::Sensor)) {
        conversion->setValueT<double>(VID_MULTIPLIER, outMultiplier);
        conversion->setValueT<double>(VID_OFFSET, outOffset);
    }
    const zarn::units::UnitID unit = units();
    if (SetupChannel* live = scalingItem.channel())
        live->setUnits(unit);
    else
        scalingItem.setStringIfChanged(VID_UNITS, std::u16string(unit.toString()));
}

void CanTransmitSignal::createScalingChannel(const zarn::GuardedPtr<Channel>& source)
{
    SetupModel* setup = item_ ? item_->setup() : nullptr;
    if (!setup)
        return;
    UniqueNamePattern pattern;
    pattern.prefix = kCanTransmitScalingPrefix;
    const zarn::String name = setup->uniqueOutputName(pattern);
    const zarn::RCPtr<SetupItem> scaling = setup->addAutoChannel(6, name);
    scaling->setValueT<uint8_t>(VID_HIDDEN, 1);
    SetupChannel::setUnitsModeOf(*scaling, 3);
    writeScaling(*scaling);
    SetupChannel* real = transmit::setupChannelOf(source.get());
    if (const zarn::RCPtr<SetupItem> realItem = real ? real->item() : nullptr)
        scaling->setReference(ChannelRid::Source, VID_NAME, realItem);
    else
        scaling->removeReference(ChannelRid::Source);
    if (sourceItem().get() != scaling.get())
        item_->setReference(ChannelRid::Source, VID_NAME, scaling);
}

void CanTransmitSignal::refreshScaling()
{
    const zarn::RCPtr<SetupItem> source = sourceItem();
    if (!source)
        return;
    const bool scales = needsScaling();
    if (isScalingChannel(source.get())) {
        if (scales) {
            writeScaling(*source);
            return;
        }
        const zarn::RCPtr<SetupItem> input = SetupChannel::sourceItemOf(source);
        SetupChannel::removeChannelItem(source);
        if (input && input->isValid())
            item_->setReference(ChannelRid::Source, VID_NAME, input);
        else
            item_->removeReference(ChannelRid::Source);
        return;
    }
    if (scales)
        createScalingChannel(sourceChannel());
}

void CanTransmitSignal::remove()
{
    if (!item_)
        return;
    SetupModel* setup = item_->setup();
    const zarn::RCPtr<SetupItem> source = sourceItem();
    auto removeBoth = [&] {
        if (source && isScalingChannel(source.get()))
            SetupChannel::removeChannelItem(source);
        item_->remove();
    };
    if (setup)
        SetupUndoStep::run(*setup, zarn::translate(u"Remove CAN transmit signal").str(),
                           [&](SetupUndoScope&) { removeBoth(); });
    else
        removeBoth();
    item_.reset();
}

} // namespace can
