/*
 * Reads from an ECU definition which memory each log slot records, and adds those slots and the
 * parameters inside them to a logger setup. The constructor gathers the groups with their
 * overlapping parameters and the log type; fill then makes one source per group and, under it, an
 * output and a sensor for each parameter whose name is not taken. The groups keep plain pointers
 * to the definition's options and parameters, so these must still exist when fill runs.
 */
#include "qmr/logger/EcuLogLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "qmr/channels/LogChannelInfo.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "zarn/base/Format.h"
#include "zarncom/comtype/Parameter.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace qmr {

namespace {

constexpr int32_t kEcuSlotInputType = 252;
constexpr uint32_t kEcuFloatingBit = 0x40;

// The comms code of a data reference, in both forms; 0 for one without a size code.
void ecuLogCodes(const zarncom::EcuComCode& code, LogChannelInfo& definition)
{
    definition.comCode = int16_t(code.toCode13());
    definition.ecuCode = int32_t(code.toCode32());
}

// Only std::domain_error is turned into an empty code; any other exception goes on to the caller.
zarncom::EcuComCode ecuLogCodeOf(const zarncom::DataRef& ref)
{
    try {
        return zarncom::EcuComCode::fromDataRef(ref);
    } catch (const std::domain_error&) {
        // a size no code can carry: the output has no comms code
        return {};
    }
}

} // namespace

// The whole name has to match, in any case: "Log Code 12" sets number_ to 12, "log code 12b"
// fails. A failed match leaves number_ as it was, so read it only after true.
bool LogCodeMatcher::matches(const zarn::String& name)
{
    static const std::regex pattern("^log code ([0-9]+)$", std::regex::icase | std::regex::ECMAScript);
    const std::string text = zarn::toUtf8(name);
    std::smatch match;
    if (!std::regex_match(text, match, pattern))
        return false;
    const unsigned long long value = std::strtoull(match[1].str().c_str(), nullptr, 10);
    // Too many digits make strtoull return its largest value, which is capped here along with
    // anything else above 32 bits.
    number_ = uint32_t(std::min<unsigned long long>(value, UINT32_MAX));
    return true;
}

EcuLogLayout::EcuLogLayout(zarncom::Zin& definition)
{
    readGroups(definition);
    readLogType(definition);
}

// Works in two passes, because a parameter can be matched only once all the groups are known. A
// parameter that overlaps several groups becomes a member of each.
void EcuLogLayout::readGroups(zarncom::Zin& definition)
{
    LogCodeMatcher matcher;
    for (size_t i = 0; i < definition.options.size(); ++i) {
        zarncom::Option* option = definition.optionAt(int64_t(i));
        if (option == nullptr || !matcher.matches(option->name()))
            continue;
        const zarncom::ScalarValue value = option->readValue(zarncom::kNoIndexes);
        // Zero marks a log code that is not in use, so it makes no group.
        if (value.toDouble() == 0.0)
            continue;
        EcuLogGroup group;
        group.option = option;
        // Option names count from 1 and indices from 0: "log code 1" is index 0.
        group.index = int32_t(matcher.number()) - 1;
        group.code = value.toComCode();
        const zarncom::DataRef ref = group.code.toDataRef();
        group.address = int32_t(ref.address);
        group.byteSize = ref.size;
        group.addressKind = ref.addressExtension;
        groups_.push_back(std::move(group));
    }
    for (size_t i = 0; i < definition.parameters.size(); ++i) {
        zarncom::Parameter* parameter = definition.parameterAt(int64_t(i));
        if (parameter == nullptr)
            continue;
        const zarncom::DataRef& ref = parameter->dataRef();
        // A size of 0 would make the end address in the overlap test fall before the start.
        if (ref.size == 0 || ref.address == zarncom::DataRef::kNoAddress)
            continue;
        for (EcuLogGroup& group : groups_) {
            const uint32_t start = uint32_t(group.address);
            if (uint16_t(group.addressKind) != ref.addressExtension || group.byteSize == 0 ||
                start == zarncom::DataRef::kNoAddress)
                continue;
            // Both ranges include their last byte, and 64 bits keep the sums from wrapping. A
            // 2-byte group at 0x1000 ends at 0x1001, so a 1-byte parameter at 0x1001 belongs to it
            // and one at 0x1002 does not.
            if (uint64_t(ref.address) + ref.size - 1 >= start && uint64_t(start) + group.byteSize - 1 >= ref.address)
                group.members.push_back(parameter);
        }
    }
}

// The linear_log list sets a first answer, which a LOG_TYPE list with a second entry overrides.
// The counts set here decide where groupName changes from fast to medium to slow.
void EcuLogLayout::readLogType(const zarncom::Zin& definition)
{
    if (definition.stringList(u"linear_log") != nullptr)
        logType_ = kLinear;
    const std::vector<zarn::String>* list = definition.stringList(u"LOG_TYPE");
    if (list == nullptr || list->size() < 2)
        return;
    const zarn::String& kind = (*list)[1];
    const auto is = [&](const char16_t* text) { return zarn::compareNamesNoCase(kind, text) == 0; };
    if (is(u"linear")) {
        logType_ = kLinear;
    } else if (is(u"normal")) {
        logType_ = kNormal;
        fastCount_ = 7;
    } else if (is(u"v0.06")) {
        logType_ = kV006;
        fastCount_ = 6;
        mediumCount_ = 8;
    } else if (is(u"QV80_00v01")) {
        logType_ = kQv80;
        fastCount_ = 24;
    } else {
        logType_ = kUnrecognised;
        fastCount_ = 7;
    }
}

// Indices run through the fast slots, then the medium, then the slow. For "v0.06", with 6 fast and
// 8 medium, index 5 is "ECU Fast 6", index 6 is "ECU Medium 1" and index 14 is "ECU Slow 1".
// Linear logs have one common numbering.
zarn::String EcuLogLayout::groupName(int32_t index) const
{
    if (logType_ == kLinear)
        return zarn::format(u"ECU Log %0").arg(index + 1).str();
    if (index < fastCount_)
        return zarn::format(u"ECU Fast %0").arg(index + 1).str();
    const int32_t medium = index - fastCount_;
    if (medium < mediumCount_)
        return zarn::format(u"ECU Medium %0").arg(medium + 1).str();
    return zarn::format(u"ECU Slow %0").arg(medium - mediumCount_ + 1).str();
}

namespace {

void ecuLogAddParameter(LoggerSetupStu& setup, zarncom::Parameter& parameter, const LogChannelInfo::Ptr& slot,
                        const EcuLogGroup& group)
{
    const zarn::String name = parameter.name();
    // A parameter that belongs to several groups is added for the first of them only, as the name
    // exists by the time the next group comes.
    if (setup.outputNameExists(name))
        return;
    LogChannelInfo::Ptr output = LogChannelInfo::create();
    output->setSourceInfo(slot);
    const zarncom::DataRef& ref = parameter.dataRef();
    ecuLogCodes(ecuLogCodeOf(ref), *output);
    output->name = setup.uniqueOutputName(name);

    const int32_t slotBytes = slot->rawLayout.sampleBytes;
    // Starts from the slot's layout, so the lines below change only what differs for the
    // parameter. It has to come before them, or it would overwrite their values.
    output->rawLayout = slot->rawLayout;
    output->setFlag(ChannelSettings::kByteSwapped, false);
    output->setUnits(zarn::units::UnitID(parameter.unitsText()));
    // One bit for each byte of the slot: 2 bytes give binary 11, or 3.
    output->rawLayout.byteMask = uint8_t((1u << slotBytes) - 1);
    // The floating bit is tested first, so the signed flag is not asked for a floating value.
    if (parameter.rawType() & kEcuFloatingBit)
        output->rawLayout.valueKind = RawSampleLayout::kFloating;
    else
        output->rawLayout.valueKind = parameter.isSigned(nullptr) ? RawSampleLayout::kSigned : RawSampleLayout::kUnsigned;
    output->rawLayout.byteOrder = RawSampleLayout::kByteOrderNone;
    output->rawLayout.dbcStartBit = 0;
    output->rawLayout.dbcLength = uint8_t(8 * ref.size);

    // The bytes between the parameter's end and the slot's end.
    const int64_t bytes = ref.size;
    const int64_t past = (int64_t(uint32_t(group.address)) + slotBytes) - (int64_t(ref.address) + bytes);
    uint64_t mask = parameter.bitMask();
    zarncom::RationalFunction scaling = zarncom::RationalFunction::identity();
    // Bit 0 is the slot's last byte. In a 2-byte slot at 0x1000, a 1-byte parameter at 0x1000 has
    // one byte after it and starts at bit 8; at 0x1001 it starts at bit 0.
    if (bytes < slotBytes) {
        output->rawLayout.dbcStartBit = uint8_t(8 * past);
    } else if (bytes > slotBytes && past >= 0) {
        output->rawLayout.dbcStartBit = uint8_t(8 * past);
        output->rawLayout.dbcLength = uint8_t(8 * (slotBytes - past));
    } else if (bytes > slotBytes) {
        // The slot holds the parameter's high bytes: its value is the slot's
        // times 2^(8 per byte cut off), the mask shifted to match.
        const int64_t shift = 8 * -past;
        output->rawLayout.dbcStartBit = 0;
        output->rawLayout.dbcLength = uint8_t(8 * std::min<int64_t>(bytes + past, slotBytes));
        // Shifting a 64-bit value by 64 or more is undefined in C++, so that case is set to 0 by
        // hand.
        mask = shift >= 64 ? 0 : mask >> shift;
        scaling = zarncom::RationalFunction::makeLinear(zarncom::ScalarValue::fromDouble(std::ldexp(1.0, int(shift))),
                                                        zarncom::ScalarValue::fromDouble(0.0));
    }

    zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
    sensor->byteSelect = group.byteSize == 2 ? 0 : group.byteSize == 1 ? 9 : LogSensorInfo::kNoByteSelect;
    sensor->name = output->name;
    // The factor for cut-off bytes is innermost, next to the raw value, then the parameter's
    // scaling, then the display scaling. It is the identity unless low bytes were cut off.
    sensor->conversion = parameter.displayScaling().compose(parameter.scaling().compose(scaling));
    sensor->bitMask = mask;
    sensor->setSigned(parameter.isSigned(nullptr));
    // The kind bits are cleared first, so that the kind set below is not mixed with one the new
    // sensor started with.
    sensor->flags = uint16_t(sensor->flags & ~LogSensorInfo::kKindBits);
    if (const zarncom::FunctionTable* table = parameter.functionTable()) {
        sensor->flags |= LogSensorInfo::kLookupTable;
        sensor->table = *table;
    } else {
        sensor->flags |= LogSensorInfo::kScalar;
    }
    output->setSensorInfo(sensor);
    setup.fileAddScalar(sensor);
    setup.fileAddOutput(output);
}

} // namespace

// A group without parameters still yields its source. Each slot is described as two big-endian
// bytes, whatever the group's byteSize, and ecuLogAddParameter takes its bit positions from that
// size.
void EcuLogLayout::fill(LoggerSetupStu& setup) const
{
    for (const EcuLogGroup& group : groups_) {
        LogChannelInfo::Ptr slot = LogChannelInfo::create();
        slot->inputType = kEcuSlotInputType;
        slot->name = groupName(group.index);
        slot->idNumber = group.index;
        slot->rawLayout.storageType = 2;
        slot->rawLayout.sampleBytes = 2;
        slot->rawLayout.byteOrder = RawSampleLayout::kBigEndian;
        slot->setFlag(ChannelSettings::kByteSwapped, true);
        ecuLogCodes(group.code, *slot);
        setup.fileAddSource(slot);
        for (zarncom::Parameter* parameter : group.members)
            ecuLogAddParameter(setup, *parameter, slot, group);
    }
}

} // namespace qmr
