// Texts of typed values and their parsing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"
#include "zarncom/comtype/ComType.h"
#include "zarncom/comtype/ComTypeConverters.h"
#include "zarncom/comtype/EcuComCodeResolver.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {

namespace {

uint32_t unsignedOfSize(uint32_t bytes) noexcept { return bytes & ScalarValue::kSizeBits; }

uint32_t comCodeKindOf(uint32_t bytes) noexcept
{
    return bytes == 2 ? ScalarValue::kComCode16 : bytes == 3 ? ScalarValue::kComCode24 : ScalarValue::kComCode32;
}

// A whole text read as a double in the C locale; false when it does not read.
bool readDouble(const zarn::String& text, double& value)
{
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    const auto first = narrow.find_first_not_of(" \t");
    const auto last = narrow.find_last_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* begin = narrow.data() + first;
    const char* end = narrow.data() + last + 1;
    if (*begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end;
}

bool startsWithPrefix(const zarn::String& text, char16_t letter)
{
    return text.size() > 2 && text[0] == u'0' && (text[1] == letter || text[1] == letter - 32);
}

} // namespace

int32_t ComType::decimalsFor(double x)
{
    const double magnitude = std::fabs(x);
    if (!(magnitude < 10.0))
        return 0;
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 8);
    if (ec != std::errc())
        return 0;
    std::string text(buffer, end);
    const size_t separator = text.find_first_of(".,");
    if (separator == std::string::npos)
        return 0;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    const std::string digits = text.substr(separator + 1);
    int32_t result = static_cast<int32_t>(digits.size());
    const size_t nonZero = digits.find_first_not_of('0');
    if (nonZero != std::string::npos)
        result = std::min<int32_t>(result, static_cast<int32_t>(nonZero) + 2);
    if (magnitude >= 1.0)
        result = std::min(result, 1);
    return result;
}

zarn::String ComType::formatWithResolution(const ScalarValue& value, const ScalarValue& resolution)
{
    if (!value.isFloating())
        return value.toString(10);
    return value.toDisplayString('f', decimalsFor(resolution.toDouble()));
}

int32_t ComType::precision(ICalibration* cal)
{
    if (format_)
        return format_->decimals;
    if (isFlag(cal))
        return 0;
    return MetaObject::precision(cal);
}

void ComType::formatNumber(zarn::String& text, const ScalarValue& engineering, int precision, const IndexVector& idx,
                           ICalibration* cal)
{
    if (precision == -1 && format_) {
        text = format_->format(engineering);
        return;
    }
    if (!engineering.isFloating()) {
        text = engineering.toString(10);
        return;
    }
    if (precision == -1) {
        if (kindCode() == 7) {
            text = formatWithResolution(engineering, resolution(engineeringToRaw(engineering, idx, cal), idx, cal));
            return;
        }
        precision = this->precision(cal);
    }
    text = engineering.toDisplayString('f', precision);
}

void ComType::formatRawNumber(zarn::String& text, const ScalarValue& raw, int precision, const IndexVector& idx,
                              ICalibration* cal)
{
    formatNumber(text, rawToEngineering(raw, idx, cal), precision, idx, cal);
}

EcuObject* ComType::referencedObject(ICalibration* cal)
{
    const EcuComCode code = readComCode(cal);
    if (code.isRegister()) {
        referencedObject_ = nullptr;
        return nullptr;
    }
    const DataRef ref = code.toDataRef();
    if (EcuObject* cached = referencedObject_.get();
        cached != nullptr && cached->dataRef().addressExtension == ref.addressExtension &&
        cached->dataRef().overlaps(ref))
        return cached;
    EcuObject* found = nullptr;
    if (Zin* root = definition()) {
        for (ZinObjectIterator it(root); it != ZinObjectIterator() && found == nullptr; it.advance()) {
            EcuObject* object = it.current()->asEcuObject();
            if (object != nullptr && object->dataRef() == ref)
                found = object;
        }
    }
    referencedObject_ = found;
    return found;
}

namespace {

// A raw value as the pin number it selects; floating values truncated.
int32_t comTypePinNumber(const ScalarValue& raw)
{
    if (raw.isFloating()) {
        const double value = raw.toDouble();
        if (!(value > -2147483648.0))
            return value < 0 ? std::numeric_limits<int32_t>::min() : 0;
        return value >= 2147483647.0 ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(raw.payload()));
}

} // namespace

ICalibration* ComType::pinCalibration(ICalibration* cal) const
{
    Zin* root = definition();
    ICalibration* attached = root != nullptr ? root->calibration() : nullptr;
    return attached != nullptr ? attached : cal;
}

bool ComType::hasPinRole(PinRole role, ICalibration* cal)
{
    int32_t& cached = pinRoles_[size_t(role)];
    if (cached >= 0)
        return cached == 1;
    static const char16_t* const kKeys[] = {u"swt_in", u"pwm_sel", u"out_pin", u"a2d_in"};
    const zarn::String key = kKeys[size_t(role)];
    bool answer = false;
    if (hasAttribute(key)) {
        const zarn::String& text = attribute(key);
        bool read = false;
        answer = !text.empty() && zarn::stringToBool(text, &read) && read;
    } else if (ICalibration* owner = pinCalibration(cal)) {
        answer = owner->inPinGroup(role, *this);
    } else {
        // Asked again once there is a calibration to ask.
        return false;
    }
    cached = answer ? 1 : 0;
    return answer;
}

PinTexts* ComType::pinModel(ICalibration* cal)
{
    ICalibration* target = cal != nullptr ? cal : pinCalibration(nullptr);
    if (target == nullptr)
        return nullptr;
    for (PinRole role : {PinRole::SwitchInput, PinRole::PwmSelection, PinRole::OutPin, PinRole::A2DInput})
        if (hasPinRole(role, target))
            return target->pinTexts(role);
    return nullptr;
}

void ComType::formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx, int precision,
                        ICalibration* cal)
{
    Zin* root = definition();
    if (Enumeration* e = enumeration(cal)) {
        ScalarValue value = raw;
        if (root != nullptr && root->fromA2l) {
            if (e->entryCount() != 0 && e->valueAt(0).isFloating())
                value.convertTo(e->valueAt(0).code());
        } else {
            value = rawToEngineering(raw, idx, cal);
        }
        e->formatRaw(text, value, idx, precision, cal);
        return;
    }
    if (isComCode_ != 0) {
        if (raw.payload() == 0) {
            text = zarn::translate(u"Empty");
            return;
        }
        const uint32_t size = dataRef().size;
        const ScalarValue reduced(raw.payload() & widthMaskOf(size), comCodeKindOf(size));
        const EcuComCode code = reduced.toComCode();
        if (code.isRegister()) {
            text = raw.toString(16);
            return;
        }
        if (root != nullptr) {
            EcuComCodeResolver::Result result = EcuComCodeResolver::resolve(code, *root);
            if (!result.entries.empty()) {
                EcuObject* remembered = referencedObject_.get();
                const auto it = std::find_if(result.entries.begin(), result.entries.end(),
                                             [&](const auto& entry) { return entry.object == remembered; });
                if (it != result.entries.end() && it != result.entries.begin())
                    std::rotate(result.entries.begin(), it, it + 1);
                const EcuComCodeResolver::Entry& first = result.entries.front();
                text = first.object->displayName(cal);
                const BitSelection selection = bytePackSelection(first.bytePack);
                if (!selectsAllBits(selection)) {
                    const zarn::String bits = bitSelectionText(selection);
                    if (!bits.empty())
                        text += u" [" + bits + u"]";
                }
                return;
            }
        }
    }
    if (PinTexts* pins = pinModel(cal)) {
        text = pins->inputText(comTypePinNumber(raw));
        return;
    }
    const ScalarValue engineering = rawToEngineering(raw, idx, cal);
    if (engineering.code() == ScalarValue::kEmpty) {
        text = u"Error";
        return;
    }
    const uint32_t type = rawType(cal);
    const auto decimalText = [&] {
        ScalarValue whole = engineering;
        if (whole.isFloating()) {
            whole = roundByType(whole);
            whole.convertTo(ScalarValue::kS64);
        }
        text = whole.toString(10);
    };
    if (UserScalar* scalar = enabledUserScalar(cal)) {
        const zarn::String own = scalar->formatText(cal);
        if (!own.empty())
            text = ValueFormat(own).format(engineering);
        else if (format_)
            text = format_->format(engineering);
        else if (scalar->isFractional(cal))
            formatRawNumber(text, raw, precision, idx, cal);
        else
            decimalText();
        return;
    }
    if (format_) {
        text = format_->format(engineering);
        return;
    }
    if (hasFractionalValues(cal)) {
        formatNumber(text, engineering, precision, idx, cal);
        return;
    }
    if (isFlag(cal)) {
        bool on = raw.payload() != 0;
        if (gain_.toDouble() < 0)
            on = !on;
        text = on ? u"ON" : u"OFF";
        return;
    }
    switch (displayMode_) {
    case 1:
    case 2: {
        ScalarValue bits;
        if ((type & ScalarValue::kFloatingBit) != 0) {
            bits = ScalarValue(engineering.payload(), unsignedOfSize(ScalarValue::sizeOfType(engineering.code())));
        } else {
            bits = roundByType(engineering);
            bits.convertTo(unsignedOfSize(ScalarValue::sizeOfType(type)));
        }
        text = bits.toString(displayMode_ == 1 ? 16 : 2);
        return;
    }
    case 3:
        text = u"Error";
        return;
    default:
        decimalText();
    }
}

void ComType::refuseZeroGain(ICalibration* cal)
{
    // The linear stages divide by the gain on the way back: with a gain of 0
    // every typed value would write the raw type's limit.
    const Stage stage = conversionStage(cal);
    if ((stage == Stage::LinearDouble || stage == Stage::LinearValue || stage == Stage::LinearDenominator) &&
        gain_.toDouble() == 0.0)
        throw zarn::Exception(
            zarn::translate(u"\"%0\" has a gain of 0: no raw value gives a value typed for it").arg(name_));
}

void ComType::refuseOutOfRange(const ScalarValue& engineering, const zarn::String& typed, const CellIndex& cell,
                               ICalibration* cal)
{
    // The way back saturates at the raw type's ends and a bit field keeps
    // only its bits: a value past them would be stored as another value.
    const uint32_t type = rawType(cal);
    if (type == 0 || type == ScalarValue::kDouble)
        return;
    const bool floating = (type & ScalarValue::kFloatingBit) != 0;
    const Stage stage = conversionStage(cal);
    ScalarValue raw = convertToUnboundedRaw(engineering, cell, cal);
    if (!floating && stage != Stage::AxisSource && stage != Stage::FunctionTable)
        raw = roundByType(raw);
    if (raw.code() == ScalarValue::kEmpty)
        return;
    const ScalarValue low = floating ? ScalarValue::lowest(type) : rawMinimum(cal);
    const ScalarValue high = floating ? ScalarValue::highest(type) : rawMaximum(cal);
    if (!raw.lessThan(low) && !raw.greaterThan(high))
        return;
    ScalarValue first = rawToEngineering(low, cell, cal);
    ScalarValue last = rawToEngineering(high, cell, cal);
    if (first.greaterThan(last))
        std::swap(first, last);
    // The ends in full: the display precision could show two different ends
    // as the same text.
    throw zarn::Exception(zarn::translate(u"\"%0\" takes values from %1 to %2: %3 is outside that range")
                              .arg(name_)
                              .arg(first.toText())
                              .arg(last.toText())
                              .arg(typed));
}

bool ComType::writeEngineering(const ScalarValue& engineering, const IndexVector& idx, uint8_t mode,
                               ICalibration* cal)
{
    refuseZeroGain(cal);
    refuseOutOfRange(engineering, engineering.toText(), idx, cal);
    return MetaObject::writeEngineering(engineering, idx, mode, cal);
}

ScalarValue ComType::parseRaw(const zarn::String& text, const IndexVector& idx, bool* ok, ICalibration* cal)
{
    if (ok != nullptr)
        *ok = true;
    const uint32_t type = rawType(cal);
    const uint32_t size = ScalarValue::sizeOfType(type);
    if (Enumeration* e = enumeration(cal)) {
        bool read = true;
        const ScalarValue entry = e->parseRaw(text, idx, &read, cal);
        if (!read) {
            if (ok != nullptr)
                *ok = false;
            return {};
        }
        return entryToRaw(entry, cal);
    }
    if (isFlag(cal)) {
        if (text.empty())
            return {};
        const zarn::String off = zarn::translate(u"off");
        const bool isOff = text == off || text[0] == u'N' || text[0] == u'n' || text[0] == u'0';
        uint64_t value = 0;
        if (!isOff)
            value = type == ScalarValue::kBool ? 1 : bitMask();
        return ScalarValue(value, unsignedOfSize(size));
    }
    if (isComCode_ != 0 && definition() != nullptr) {
        Zin* root = definition();
        EcuObject* object = root->parameterByName(text);
        if (object == nullptr)
            object = root->tableByName(text);
        if (object == nullptr)
            object = root->mapByName(text);
        if (object == nullptr)
            object = root->optionByName(text);
        if (object == nullptr) {
            if (ok != nullptr)
                *ok = false;
            return {};
        }
        ScalarValue result;
        result.setComCode(EcuComCode::fromDataRef(object->dataRef()), dataRef().size);
        return result;
    }
    if (PinTexts* pins = pinModel(cal)) {
        int32_t value = pins->valueOfText(text);
        if (value == 0) {
            bool read = false;
            value = text.toInt(&read);
            if (!read)
                value = 0;
        }
        return ScalarValue::fromSigned(value, ScalarValue::kS32);
    }
    if (startsWithPrefix(text, u'x') || startsWithPrefix(text, u'b')) {
        const int base = startsWithPrefix(text, u'x') ? 16 : 2;
        const ScalarValue value = ScalarValue::parse(text, unsignedOfSize(size == 0 ? 8 : size), base);
        if (displayMode_ != 0) {
            refuseZeroGain(cal);
            refuseOutOfRange(value, zarn::trim(text), idx, cal);
            return engineeringToRaw(value, idx, cal);
        }
        return value;
    }
    double number = 0;
    if (!readDouble(text, number)) {
        if (ok != nullptr)
            *ok = false;
        return {};
    }
    refuseZeroGain(cal);
    ScalarValue engineering = ScalarValue::fromDouble(number);
    engineering.convertTo(engineeringType(cal));
    refuseOutOfRange(engineering, zarn::trim(text), idx, cal);
    return engineeringToRaw(engineering, idx, cal);
}

void ComType::formatValue(zarn::String& text, const ScalarValue& engineering, const IndexVector& idx, int precision,
                          ICalibration* cal)
{
    if (enumerationIndex_ < 0 && isComCode_ == 0 && pinModel(cal) == nullptr) {
        if (UserScalar* scalar = enabledUserScalar(cal)) {
            const zarn::String own = scalar->formatText(cal);
            if (!own.empty()) {
                text = ValueFormat(own).format(engineering);
            } else if (format_) {
                text = format_->format(engineering);
            } else if (scalar->isFractional(cal)) {
                formatNumber(text, engineering, precision, idx, cal);
            } else {
                ScalarValue whole = roundByType(engineering);
                if (whole.isFloating())
                    whole.convertTo(ScalarValue::kS64);
                text = whole.toString(10);
            }
            return;
        }
        if (format_) {
            text = format_->format(engineering);
            return;
        }
        if (hasFractionalValues(cal)) {
            formatNumber(text, engineering, precision, idx, cal);
            return;
        }
    }
    formatRaw(text, engineeringToRaw(engineering, idx, cal), idx, precision, cal);
}

void ComType::formatWidestLimit(zarn::String& text, int precision, ICalibration* cal)
{
    if (Enumeration* e = enumeration(cal)) {
        text.clear();
        for (uint32_t i = 0; i < e->entryCount(); ++i)
            if (e->textAt(i).size() > text.size())
                text = e->textAt(i);
        return;
    }
    if (isFlag(cal)) {
        text = u"OFF";
        return;
    }
    zarn::String low;
    zarn::String high;
    formatValue(low, dataMinimum(cal), kNoIndexes, precision, cal);
    formatValue(high, dataMaximum(cal), kNoIndexes, precision, cal);
    text = low.size() > high.size() ? low : high;
}

} // namespace zarncom
