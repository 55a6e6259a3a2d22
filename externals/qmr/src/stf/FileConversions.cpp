// Conversions and maths of stf::File: the sensor descriptions an output
// names by reference 65, maths conversions whose scripts name their inputs
// by parameter, and the user maths channels of the file.

#include "opalite5/Identifiers.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathConstant.h"
#include "qmr/grammar/MathParse.h"
#include "qmr/legacy/LegacyMath.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfValues.h"
#include "zarn/base/Format.h"
#include "zarncom/objects/EcuObject.h"
#include "zarncom/values/EcuComCode.h"

namespace qmr::stf {

namespace {

// readSensorInfos goes through the item kinds in this order, which therefore is also the order of
// the descriptions it adds to sensorInfos_. A kind left out here is not loaded, and outputs that
// refer to it stay without a conversion.
constexpr uint16_t kConversionTids[] = {TID_SCALAR,   TID_RATIONAL,   TID_FUNCTION,   TID_FUNCTION_STRING,
                                        TID_BITMASK,  TID_INTEGRATE,  TID_INTEGRATOR, TID_BIT_STRING,
                                        TID_COMSTR,   TID_MATHS};
// Parameters use references 1 to 64, which keeps them clear of the conversion's own reference 65.
constexpr uint16_t kMaxParameters = 64;

// The TID a new item of the description gets; 0 for none.
uint16_t conversionTidOf(uint16_t flags)
{
    // The order decides when a description carries several of these flags: the first match wins,
    // so a description with both the scalar and the maths flag gets a scalar item.
    const std::pair<uint16_t, uint16_t> kinds[] = {
        {LogSensorInfo::kScalar, TID_SCALAR},         {LogSensorInfo::kRational, TID_RATIONAL},
        {LogSensorInfo::kBitMaskKind, TID_BITMASK},   {LogSensorInfo::kLookupTable, TID_FUNCTION},
        {LogSensorInfo::kFunctionString, TID_FUNCTION_STRING}, {LogSensorInfo::kIntegrating, TID_INTEGRATE},
        {LogSensorInfo::kComString, TID_COMSTR},      {LogSensorInfo::kBitString, TID_BIT_STRING},
        {LogSensorInfo::kMaths, TID_MATHS}};
    for (const auto& [bit, tid] : kinds)
        if (flags & bit)
            return tid;
    return 0;
}

double readDouble(OP5_ITEM item, uint16_t vid, double fallback)
{
    double value = fallback;
    readFixed(item, vid, value);
    return value;
}

} // namespace

// Hands out a cached snapshot and rebuilds it only when it is missing or marked stale. Code that
// changes outputs, conversions or maths channels has to set mathInfoStale_, or scripts will be
// checked against the old channels.
MathInfoRef& File::getMathInfo(MathInfoRef& out) const
{
    if (mathInfoStale_ || !mathInfo_) {
        // A new object is built instead of changing the cached one, so holders of an earlier
        // reference keep a consistent view. The output definitions are cloned for the same reason.
        zarn::RCPtr<MathInfo> info(new MathInfo);
        const auto constants = OpaliteMath::builtinConstants();
        info->constants.assign(constants.begin(), constants.end());
        info->functions = allMathFunctionsModel();
        if (units_)
            info->units = units_;
        for (const auto& output : outputs_)
            info->channels.push_back(output->definition()->clone());
        mathLibrary_.cloneChannels(info->channels);
        mathInfo_ = MathInfoRef(info);
        mathInfoStale_ = false;
    }
    out = mathInfo_;
    return out;
}

// Must run before linkConversion, which can only match descriptions already in sensorInfos_. The
// list is added to and not cleared, so a second call would enter the descriptions twice.
void File::readSensorInfos()
{
    for (uint16_t tid : kConversionTids) {
        const uint32_t count = OP5_getItemCount(mainItem_, tid);
        for (uint32_t i = 0; i < count; ++i) {
            OP5_ITEM item = OP5_getItem(mainItem_, tid, int32_t(i));
            if (!item || OP5_isItemDetached(item))
                continue;
            zarn::RCPtr<LogSensorInfo> description(new LogSensorInfo);
            if (description->load(item))
                sensorInfos_.push_back(description);
        }
    }
}

void File::writeSensorInfos()
{
    // Descriptions whose bookmark leads to no item are passed over, such as those that
    // addSensorInfo kept in memory only.
    for (const auto& description : sensorInfos_)
        if (OP5_ITEM item = channelItemAt(session(), description->bookmark)) {
            // The try block sits inside the loop, so one description that cannot be saved does not
            // stop the ones after it.
            try {
                description->save(item);
            } catch (const zarn::Exception&) {
                // a conversion without a gain-and-offset form keeps what the item holds
            }
        }
}

// Only creates the item and its bookmark; the contents are written later by writeSensorInfos,
// which finds the item through that bookmark. A description without a known kind flag still joins
// the list but gets no item.
void File::addSensorInfo(const zarn::RCPtr<LogSensorInfo>& description)
{
    sensorInfos_.push_back(description);
    mathInfoStale_ = true;
    const uint16_t tid = conversionTidOf(description->flags);
    if (tid == 0)
        return;
    OP5_ITEM item = appendMainChild(tid);
    description->itemTid = int16_t(tid);
    description->bookmark = OP5_createBookmark(item);
}

// Returns true only when a sensor description from sensorInfos_ was attached. A maths conversion
// is handled completely and still gives false, so false does not mean that the output was left
// unchanged.
bool File::linkConversion(OP5_ITEM outputItem, Output& output)
{
    OP5_ITEM target = OP5_getReference(outputItem, kConversionReference);
    if (!target || OP5_isItemDetached(target))
        return false;
    if (OP5_getTid(target, nullptr) == TID_MATHS) {
        const zarn::String script = readText(target, VID_MATH_FUNCTION);
        if (!script.empty()) {
            buildMathsFromParameters(outputItem, output, script);
        } else {
            // A maths item without a script text is read in the legacy form. The imported
            // definition then drops its source links.
            importLegacyMathChannel(target, *output.definition());
            output.definition()->setSourceInfo(nullptr);
            output.definition()->setSourceWeak(nullptr);
        }
        return false;
    }
    // The description is found by identity: its bookmark must lead to the very item the output
    // refers to. Two conversions with equal contents are not confused.
    for (const auto& description : sensorInfos_)
        if (channelItemAt(session(), description->bookmark) == target) {
            output.definition()->setSensorInfo(description);
            return true;
        }
    return false;
}

// Works in two passes: it first collects the parameter names from the references, then replaces
// each $n in the script by the quoted name. With reference 1 named Speed and reference 2 named
// RPM, $0*2+$1 becomes 'Speed'*2+'RPM'.
void File::buildMathsFromParameters(OP5_ITEM outputItem, Output& output, const zarn::String& script)
{
    std::vector<zarn::String> names(kMaxParameters);
    const uint32_t references = OP5_getItemCount(outputItem, TID_REFERENCE);
    for (uint32_t i = 0; i < references; ++i) {
        OP5_ITEM reference = OP5_getItem(outputItem, TID_REFERENCE, int32_t(i));
        uint16_t rid = 0;
        // References outside 1 to 64, the conversion's 65 among them, are no parameters, and the
        // range check also guards the index below. If a number occurs twice, the later name wins.
        if (!reference || OP5_isItemDetached(reference) || !readFixed(reference, VID_RID, rid) || rid < 1 ||
            rid > kMaxParameters)
            continue;
        names[rid - 1] = readText(reference, VID_NAME);
    }
    LogChannelInfo& d = *output.definition();
    zarn::String built;
    for (size_t i = 0; i < script.size(); ++i) {
        const char16_t c = script[i];
        // A dollar sign without a digit after it is ordinary text and is copied as it stands.
        if (c != u'$' || i + 1 >= script.size() || script[i + 1] < u'0' || script[i + 1] > u'9') {
            built.push_back(c);
            continue;
        }
        uint64_t n = 0;
        size_t j = i + 1;
        // Takes the whole run of digits, so $12 is parameter 12 and not parameter 1 followed by a
        // 2. The cap keeps a very long run from overflowing; any number that reaches it lies
        // beyond the 64 names and gives an empty name.
        for (; j < script.size() && script[j] >= u'0' && script[j] <= u'9'; ++j)
            n = std::min<uint64_t>(n * 10 + uint64_t(script[j] - u'0'), 1000000);
        // $n is the parameter of reference n + 1
        const zarn::String name = n + 1 <= kMaxParameters ? names[n] : zarn::String();
        if (!name.empty() && !isQuotableChannelName(name)) {
            // The name would end the quotes and change the script.
            d.auxText = zarn::translate(u"The maths channel uses a channel whose name cannot be written in a script: %0")
                            .arg(name)
                            .str();
            // Leaves before the definition is touched apart from auxText, so a refused script does
            // not produce a half-converted channel.
            return;
        }
        built.push_back(u'\'');
        built.append(name);
        built.push_back(u'\'');
        // Stops on the last digit, because the loop's own increment moves on to the next
        // character.
        i = j - 1;
    }
    d.name = readText(outputItem, VID_NAME);
    d.setFlag(ChannelSettings::kOwnData, true);
    // The storage type and sample size must agree with those set on the sensor description further
    // down.
    d.rawLayout.storageType = 72;
    d.rawLayout.sampleBytes = 8;
    d.script = built;
    uint8_t automatic = 1;
    readFixed(outputItem, VID_AUTO, automatic);
    d.setFlag(ChannelSettings::kAutoRange, automatic != 0);
    double low = readDouble(outputItem, VID_MIN, 0.0);
    double high = readDouble(outputItem, VID_MAX, 0.0);
    // Reversed limits are swapped: a minimum of 100 with a maximum of 0 becomes 0 to 100.
    if (high < low)
        std::swap(low, high);
    // Written as a negation so that NaN limits are caught as well as equal ones. When both limits
    // are missing they are 0 and 0, and the automatic range is switched off even if the item asks
    // for it.
    if (!(low < high))
        d.setFlag(ChannelSettings::kAutoRange, false);
    d.minimum = low;
    d.maximum = high;
    d.displayFormat = readText(outputItem, VID_FORMAT);
    d.ensureFormatter();
    // Has to come before the next line, which dereferences the sensor description.
    d.ensureSensorInfo();
    LogSensorInfo& sensor = const_cast<LogSensorInfo&>(*d.sensorInfo());
    sensor.dataType = 72;
    sensor.sampleBytes = 8;
    sensor.rangeLow = low;
    sensor.rangeHigh = high;
    d.setSourceWeak(nullptr);
}

namespace {

// The code of "Param_0x" + digits: 4 digits a legacy code, 6 and 8 an address
// with its flags byte; false for any other text or a code without size.
bool ecuParameterCode(const zarn::String& hex, zarncom::EcuComCode& code)
{
    // Limiting the text to eight digits also guarantees that the value fits into 32 bits.
    if (hex.size() != 4 && hex.size() != 6 && hex.size() != 8)
        return false;
    uint32_t v = 0;
    for (char16_t c : hex) {
        const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : -1;
        if (digit < 0)
            return false;
        v = v << 4 | uint32_t(digit);
    }
    if (hex.size() == 4) {
        code = zarncom::EcuComCode::fromCode13(uint16_t(v));
    } else if (hex.size() == 6) {
        code.address = v & 0xFFFF;
        // The top byte supplies the flags: its upper three bits move to bits 3 to 5, its lower
        // three stay at 0 to 2, and the two between are dropped. A31234 gives address 0x1234 and
        // flags 0x2B, as 5 shifted by 3 is 0x28, plus 3.
        code.flags = uint8_t((((v >> 21) << 3) & 0x38) | ((v >> 16) & 7));
    } else {
        code.address = v & 0xFFFFFF;
        // The same layout with a 24-bit address: A3001234 also gives address 0x1234 and flags
        // 0x2B.
        code.flags = uint8_t((((v >> 29) << 3) & 0x38) | ((v >> 24) & 7));
    }
    return (code.flags & zarncom::EcuComCode::kSizeMask) != 0;
}

} // namespace

// Adds one output with its own scalar for each object whose bytes overlap those of the parameter,
// so a single parameter may yield several. False means a bad code or no overlap. Since outputs_
// grows here, callers must not be iterating over it, and parameter must not refer to one of its
// elements.
bool File::generateEcuScalars(const EcuObjects& objects, const std::shared_ptr<Output>& parameter,
                              const zarn::String& hex)
{
    zarncom::EcuComCode code;
    if (!ecuParameterCode(hex, code))
        return false;
    const zarncom::EcuAddressRange wanted = code.toDataRef();
    const uint64_t a = wanted.address;
    const uint64_t s = wanted.size;
    bool matched = false;
    for (zarncom::EcuObject* object : objects) {
        if (!object)
            continue;
        const zarncom::EcuAddressRange& range = object->dataRef();
        const uint64_t m = range.address;
        const uint64_t l = range.size;
        // Tests whether two inclusive ranges are apart. The zero sizes are ruled out before 1 is
        // subtracted, and 64-bit sums cannot wrap. A parameter at 0x100 with size 2 ends at 0x101:
        // an object starting at 0x101 matches, one at 0x102 does not.
        if (range.addressExtension != wanted.addressExtension || l == 0 || m == zarncom::EcuAddressRange::kNoAddress ||
            s == 0 || a == zarncom::EcuAddressRange::kNoAddress || m + l - 1 < a || a + s - 1 < m)
            continue;
        matched = true;
        // The clone starts with the parameter's settings but can take its own name, units and
        // scalar without changing the parameter, which stays its source.
        const LogChannelInfo::Ptr definition = parameter->definition()->clone();
        auto output = std::make_shared<Output>(definition);
        output->setParent(parameter);
        definition->setSourceInfo(parameter->definition());
        definition->setFlag(ChannelSettings::kVisible, true);
        definition->name = object->name();
        definition->sourceUnits = object->ownUnits();
        zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
        sensor->name = object->name() + u" Generated Scalar";
        sensor->units = object->ownUnits();
        // The size comes from the parameter's code and not from the object, and is capped at 8
        // bytes.
        sensor->sampleBytes = int32_t(std::min<uint64_t>(s, 8));
        definition->setSensorInfo(sensor);
        outputs_.push_back(output);
        sensorInfos_.push_back(sensor);
        mathInfoStale_ = true;
    }
    return matched;
}

void File::readMathChannels()
{
    mathLibrary_.clearChannels();
    mathInfoStale_ = true;
    const uint32_t count = OP5_getItemCount(mainItem_, TID_MATHS);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM item = OP5_getItem(mainItem_, TID_MATHS, int32_t(i));
        // Maths conversions use the same item kind. Only items with this text value are user
        // channels; linkConversion reads the script of a conversion from a different value.
        if (!item || OP5_isItemDetached(item) || !OP5_hasValue(item, VID_LONG_VARSTR))
            continue;
        auto definition = LogChannelInfo::create();
        LogChannelInfo& d = *definition;
        d.script = readText(item, VID_LONG_VARSTR);
        // This is the position among all maths items, skipped ones included, so the numbers may
        // have gaps.
        d.fileChannelIndex = int32_t(i);
        d.setFlag(ChannelSettings::kOwnData, true);
        d.name = readText(item, VID_NAME);
        const zarn::String units = readText(item, VID_UNITS);
        if (!units.empty())
            d.sourceUnits = zarn::units::UnitID(units);
        d.guid = readUuidOf(item);
        d.itemTid = TID_MATHS;
        // writeMathChannels and removeMathChannel find the item again through this bookmark.
        d.itemBookmark = OP5_createBookmark(item);
        uint8_t automatic = 1;
        readFixed(item, VID_AUTO, automatic);
        d.setFlag(ChannelSettings::kAutoRange, automatic != 0);
        const double low = readDouble(item, VID_LOW, 0.0);
        const double high = readDouble(item, VID_HIGH, 0.0);
        d.minimum = std::min(low, high);
        d.maximum = std::max(low, high);
        mathLibrary_.addChannelInfo(definition);
    }
}

void File::writeMathChannels()
{
    for (const auto& definition : mathLibrary_.channels) {
        // A channel without an item is skipped and no item is made here; that is the task of
        // addMathChannel.
        OP5_ITEM item = channelItemAt(session(), definition->itemBookmark);
        if (!item)
            continue;
        OP5_setUtf16(item, VID_NAME, definition->name.c_str());
        OP5_setUtf16(item, VID_UNITS, definition->sourceUnits.toString().c_str());
        OP5_setUtf16(item, VID_LONG_VARSTR, definition->script.c_str());
        writeUuidOf(item, definition->guid);
        writeFixed<uint8_t>(item, VID_AUTO, definition->hasFlag(ChannelSettings::kAutoRange) ? 1 : 0);
        writeFixed<double>(item, VID_LOW, definition->minimum);
        writeFixed<double>(item, VID_HIGH, definition->maximum);
    }
}

void File::addMathChannel(const LogChannelInfo::Ptr& definition)
{
    // A definition the library refuses must leave before an item is created, otherwise the file
    // would hold an item that belongs to no channel.
    if (!mathLibrary_.addChannelInfo(definition))
        return;
    mathInfoStale_ = true;
    definition->setFlag(ChannelSettings::kOwnData, true);
    OP5_ITEM item = appendMainChild(TID_MATHS);
    definition->itemTid = TID_MATHS;
    definition->itemBookmark = OP5_createBookmark(item);
    // Marks the item as a maths channel before the first flush.
    OP5_setUtf16(item, VID_LONG_VARSTR, definition->script.c_str());
}

void File::removeMathChannel(const LogChannelInfo::Ptr& definition)
{
    if (!mathLibrary_.hasChannel(definition))
        return;
    mathInfoStale_ = true;
    if (session_) {
        // The item is deleted before the bookmark, because the bookmark is the only way to find
        // it. Setting the bookmark to -1 then marks the definition as having none, in case the
        // caller keeps it.
        if (OP5_ITEM item = channelItemAt(session(), definition->itemBookmark))
            OP5_deleteItem(item);
        if (definition->itemBookmark >= 0)
            OP5_removeBookmark(session(), definition->itemBookmark);
        definition->itemBookmark = -1;
    }
    // Comes last because definition may be a reference into the library's own list and must not be
    // used once it has been removed there.
    mathLibrary_.removeChannel(definition);
}

} // namespace qmr::stf
