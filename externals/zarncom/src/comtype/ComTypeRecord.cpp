// The ZIN records of typed values, by version.

#include <bit>
#include <cstring>

#include "zarn/base/Format.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/comtype/ComType.h"

namespace zarncom {

namespace {

void transferFlag(ZinArchive& archive, bool& flag)
{
    uint8_t byte = flag ? 1 : 0;
    archive.serialize8(&byte);
    flag = byte != 0;
}

void transferByte(ZinArchive& archive, uint8_t& value) { archive.serialize8(&value); }

void transferFloat(ZinArchive& archive, double value, double& read)
{
    float f = static_cast<float>(value);
    archive.serialize32(&f);
    read = f;
}

void transferDouble(ZinArchive& archive, ScalarValue& value)
{
    value.serializeAsDouble(archive);
}

zarn::String cut(const zarn::String& text, size_t n) { return text.substr(0, std::min(text.size(), n)); }

void warnCut(const ZinArchive& archive, const char16_t* what, const zarn::String& name, const zarn::String& kept)
{
    archive.warn(zarn::translate(what).arg(name).str() + zarn::translate(u"\"%2\"").arg(kept).str());
}

// A valid or view limit: typed from V3.30, else a 32-bit integer with a sentinel for none.
void transferOptional(ZinArchive& archive, ScalarValue& value, bool maximum)
{
    const int32_t version = archive.version();
    if (version >= kZinV330) {
        value.serializeTyped(archive);
        return;
    }
    const int32_t sentinel = maximum ? INT32_MAX : INT32_MIN;
    int32_t number = sentinel;
    if (!archive.isReading() && value.code() != ScalarValue::kEmpty) {
        const double d = value.toDouble();
        number = value.isFloating() ? (d >= -2147483648.0 && d < 2147483648.0 ? static_cast<int32_t>(d) : sentinel)
                                    : static_cast<int32_t>(static_cast<uint32_t>(value.payload()));
    }
    archive.serialize32(&number);
    if (archive.isReading()) {
        const bool none = number == sentinel || (version == kZinV321 && number < 0);
        value = none ? ScalarValue() : ScalarValue::fromSigned(number, ScalarValue::kS32);
    }
}

// Narrow bytes, one character each: what reads is written back unchanged.
void transferFormatText(ZinArchive& archive, zarn::String& text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    archive.serializeFixedText(narrow, 12);
    if (archive.isReading())
        text.assign(narrow.begin(), narrow.end());
}

} // namespace

void ComType::serializeFunctionTable(ZinArchive& archive, bool present)
{
    if (!archive.isReading()) {
        if (functionTable_.get() != nullptr)
            functionTable_->serialize(archive);
        return;
    }
    if (!present)
        return;
    zarn::RCPtr<FunctionTable> table(new FunctionTable);
    table->serialize(archive);
    functionTable_ = table;
    resetConversionCache();
    cachedMaximum_ = dataMaximum(nullptr);
    cachedMinimum_ = dataMinimum(nullptr);
}

void ComType::serializeRecord(ZinArchive& archive)
{
    const int32_t version = archive.version();
    const bool reading = archive.isReading();
    const zarn::String itemName = name_;
    if (!reading && version < kZinV323) {
        if (name_.size() > 20)
            warnCut(archive, u"\"%1\" truncated to ", itemName, cut(name_, 20));
        if (units_.mainPart.size() > 6)
            warnCut(archive, u"\"%1\" units truncated to ", itemName, cut(units_.mainPart, 6));
    }
    const uint32_t start = archive.position();
    const size_t writtenBefore = archive.data().size();
    if (version < kZinV323)
        archive.serializeFixedText(name_, 20);
    else
        archive.serializeString(name_);
    serializeUnits(units_, archive);
    serializeDataRef(archive);
    if (version >= kZinV330) {
        gain_.serializeTyped(archive);
        offset_.serializeTyped(archive);
        denominator_.serializeTyped(archive);
        recomputeDoubles();
    } else {
        const double gain = denominator_.payload() != 0 ? effectiveScale().toDouble() : gainAsDouble_;
        double g = 0;
        double o = 0;
        transferFloat(archive, gain, g);
        transferFloat(archive, offsetAsDouble_, o);
        if (reading) {
            gain_ = ScalarValue::fromDouble(g);
            offset_ = ScalarValue::fromDouble(o);
            denominator_ = {};
            recomputeDoubles();
        }
    }
    transferFlag(archive, readOnly);
    transferByte(archive, isBitField_);
    bool isSignedValue = isSigned(nullptr);
    transferFlag(archive, isSignedValue);
    setSigned(isSignedValue);
    transferByte(archive, isFractional_);
    archive.serialize16(&displayMode_);
    if (version >= kZinV330) {
        uint64_t mask = bitMask();
        archive.serialize64(&mask);
        setBitMask(mask);
    } else {
        ScalarValue mask(bitMask(), ScalarValue::kU64);
        mask.serializeBitmask32(archive);
        setBitMask(mask.payload());
    }
    uint32_t unused = 0;
    archive.serialize32(&unused);
    uint8_t hasTable = functionTable_.get() != nullptr ? 1 : 0;
    archive.serialize8(&hasTable);
    recordHasFunctionTable_ = hasTable != 0;
    if (reading && hasTable == 0)
        functionTable_ = {};
    if (version >= kZinV330) {
        cachedMinimum_.serializeTyped(archive);
        cachedMaximum_.serializeTyped(archive);
    } else {
        transferDouble(archive, cachedMinimum_);
        transferDouble(archive, cachedMaximum_);
    }
    archive.serialize16(&userScalarIndex_);
    transferByte(archive, isReciprocal_);
    archive.serialize16(&enumerationIndex_);
    if (!reading && formatText_.size() > 12)
        warnCut(archive, u"\"%1\" format text truncated to ", itemName, cut(formatText_, 12));
    transferFormatText(archive, formatText_);
    transferByte(archive, isComCode_);
    if (version >= kZinV316) {
        archive.serializeIntList(profiles);
        if (version >= kZinV317) {
            transferFlag(archive, ignoreInConversion);
            archive.serializeStringList(aliases());
        }
        if (version >= kZinV321) {
            std::map<zarn::String, zarn::String> attributes = this->attributes();
            if (version >= kZinV323) {
                archive.serializeStringMap(attributes);
            } else {
                std::vector<zarn::String> names;
                for (const auto& entry : attributes)
                    names.push_back(entry.first);
                archive.serializeStringList(names);
                if (reading) {
                    attributes.clear();
                    for (const zarn::String& key : names)
                        attributes[key];
                }
            }
            if (reading)
                for (const auto& [key, value] : attributes)
                    setAttribute(key, value);
            archive.serializeByteList(defaultValues);
            transferOptional(archive, validMinimum, false);
            transferOptional(archive, validMaximum, true);
            transferOptional(archive, viewMinimum, false);
            transferOptional(archive, viewMaximum, true);
        }
        if (version >= kZinV322)
            archive.serializeIntList(categories());
        if (version >= kZinV323) {
            zarn::String text = description();
            archive.serializeString(text);
            setDescription(text);
        }
        if (version >= kZinV327)
            transferFlag(archive, hidden);
    } else {
        const size_t used = reading ? archive.position() - start : archive.data().size() - writtenBefore;
        if (used < 124)
            archive.serializeFiller(static_cast<int>(124 - used));
    }
    if (version >= kZinV328) {
        int32_t option = nameOption();
        archive.serialize32(&option);
        setNameOption(option);
    }
    if (version >= kZinV330)
        transferFlag(archive, floatingPoint);
    if (version >= kZinV332) {
        uint16_t padding = elementPadding();
        archive.serialize16(&padding);
        setElementPadding(padding);
        transferFlag(archive, staticLayout);
        transferFlag(archive, discrete);
        archive.serialize16(&bitShift);
        uint8_t mode = static_cast<uint8_t>(endianMode);
        archive.serialize8(&mode);
        endianMode = mode;
    } else if (!reading) {
        if (discrete)
            archive.warn(zarn::translate(u"%0: DISCRETE specifier not supported in ZIN verions < 3.32.").arg(itemName));
        if (elementPadding() != 0)
            archive.warn(
                zarn::translate(u"%0: Inter-element padding is not supported in ZIN verions < 3.32.").arg(itemName));
        if (staticLayout)
            archive.warn(zarn::translate(u"STATIC_LAYOUT is not supported in ZIN verions < 3.32."));
    }
    if (version >= kZinV334) {
        archive.serializeString(identifier);
        archive.serializeString(longIdentifier);
        archive.serializeString(displayIdentifier);
    } else if (!reading) {
        if (!identifier.empty())
            archive.warn(zarn::translate(u"%0: IDENTIFIER not supported in ZIN verions < 3.34.").arg(itemName));
        if (!longIdentifier.empty())
            archive.warn(zarn::translate(u"%0: LONG_IDENTIFIER not supported in ZIN verions < 3.34.").arg(itemName));
        if (!displayIdentifier.empty())
            archive.warn(
                zarn::translate(u"%0: DISPLAY_IDENTIFIER not supported in ZIN verions < 3.34.").arg(itemName));
    }
    if (!reading) {
        const struct {
            int32_t below;
            bool holds;
            const char16_t* text;
        } lost[] = {
            {kZinV316, !profiles.empty(), u"%1: Profiles cannot be stored in Zin file versions < 3.16"},
            {kZinV317, ignoreInConversion, u"%1: Ignore in conversion option cannot be stored in Zin file versions < 3.17"},
            {kZinV317, !aliases().empty(), u"%1: Old names cannot be stored in Zin file versions < 3.17"},
            {kZinV321, !attributes().empty(), u"%1: Attributes cannot be stored in Zin file versions < 3.21"},
            {kZinV321, !defaultValues.empty(), u"%1: Default values cannot be stored in Zin file versions < 3.21"},
            {kZinV321, validMinimum.code() != 0 || validMaximum.code() != 0,
             u"%1: Valid range values cannot be stored in Zin file versions < 3.21"},
            {kZinV321, viewMinimum.code() != 0 || viewMaximum.code() != 0,
             u"%1: Default view range values cannot be stored in Zin file versions < 3.21"},
            {kZinV322, !categories().empty(), u"%1: Categories cannot be stored in Zin file versions < 3.22"},
            {kZinV327, hidden, u"%1: Hidden flag cannot be stored in Zin file versions < 3.27"},
            {kZinV328, nameOption() >= 0, u"%1: Dynamic name options cannot be stored in Zin file versions < 3.28"},
            {kZinV330, floatingPoint, u"%1: Floating point raw values cannot be used by Zin file versions < 3.30"},
            {kZinV330, denominator_.payload() != 0,
             u"%1: Scalar denominator cannot be stored in Zin file versions < 3.30.  Scalar will be converted to a "
             u"floating point number."},
            {kZinV332, endianMode != 0, u"%1: Per-object endian mode not supported by Zin file versions < 3.32"},
            {kZinV332, bitShift != 0, u"%1: Bit shift not supported by Zin file versions < 3.32"},
        };
        for (const auto& feature : lost)
            if (version < feature.below && feature.holds)
                archive.warn(zarn::translate(feature.text).arg(itemName));
    }
    if (reading)
        afterLoad();
}

void ComType::writeLegacyRecord(ZinArchive& archive)
{
    zarn::String name = cut(name_, 19);
    archive.serializeFixedText(name, 20);
    zarn::String units = cut(units_.mainPart, 5);
    archive.serializeFixedText(units, 6);
    serializeDataRef(archive);
    const double gain = denominator_.payload() != 0 ? effectiveScale().toDouble() : gainAsDouble_;
    double ignored = 0;
    transferFloat(archive, gain, ignored);
    transferFloat(archive, offsetAsDouble_, ignored);
    uint8_t flags[4] = {uint8_t(readOnly ? 1 : 0), isBitField_, uint8_t(isSigned(nullptr) ? 1 : 0), isFractional_};
    for (uint8_t& flag : flags)
        archive.serialize8(&flag);
    archive.serialize16(&displayMode_);
    // The layout the V3.06 reader takes: a 4-byte mask, 4 unused bytes, the
    // table flag at 58, the minimum before the maximum, 78 bytes in all.
    uint32_t mask = static_cast<uint32_t>(bitMask());
    archive.serialize32(&mask);
    archive.serializeFiller(4);
    uint8_t hasTable = functionTable_.get() != nullptr ? 1 : 0;
    archive.serialize8(&hasTable);
    ScalarValue minimum = cachedMinimum_;
    ScalarValue maximum = cachedMaximum_;
    transferDouble(archive, minimum);
    transferDouble(archive, maximum);
    archive.serializeFiller(3);
}

void ComType::serialize(ZinArchive& archive)
{
    const bool reading = archive.isReading();
    EcuObject::serialize(archive);
    serializeUnits(units_, archive);
    gain_.serializeTyped(archive);
    offset_.serializeTyped(archive);
    denominator_.serializeTyped(archive);
    transferByte(archive, isFractional_);
    archive.serialize16(&displayMode_);
    uint64_t mask = bitMask();
    archive.serialize64(&mask);
    if (reading) {
        setBitMask(mask);
        recomputeDoubles();
        isBitField_ = mask != 0;
    }
    cachedMinimum_.serializeTyped(archive);
    cachedMaximum_.serializeTyped(archive);
    archive.serialize16(&userScalarIndex_);
    transferByte(archive, isReciprocal_);
    archive.serialize16(&enumerationIndex_);
    archive.serializeString(formatText_);
    transferByte(archive, isComCode_);
    uint8_t hasTable = functionTable_.get() != nullptr ? 1 : 0;
    archive.serialize8(&hasTable);
    if (reading && hasTable == 0)
        functionTable_ = {};
    serializeFunctionTable(archive, hasTable != 0);
    if (reading)
        afterLoad();
}

} // namespace zarncom
