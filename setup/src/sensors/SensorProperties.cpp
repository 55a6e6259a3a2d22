// The kinds whose settings are a plain list of values, and the singletons of
// every kind. The kinds with lists of records are in SensorPropertiesRecords.cpp.
#include <setup/sensors/SensorProperties.h>

#include <setup/document/SetupNode.h>
#include <setup/sensors/MathsText.h>
#include <setup/sensors/SensorArchive.h>
#include <setup/sensors/ColourMap.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/EnumNameTables.h"

#include <optional>
#include <string>
#include <vector>

SensorProperties::~SensorProperties() = default;

// The two base versions do nothing, so a kind with settings at one level only needs real work in
// that one method.
void SensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void SensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

// Defines instance for one class. The object is a local static, made on the first call, and later
// calls return the same one; the language makes that first construction happen once even with
// several threads.
#define OPALITE_SENSOR_PROPERTIES_INSTANCE(Name)                                                                      \
    Name& Name::instance()                                                                                            \
    {                                                                                                                 \
        static Name properties;                                                                                       \
        return properties;                                                                                            \
    }

// A class that declares instance needs its line in this list, or the program will not link.
OPALITE_SENSOR_PROPERTIES_INSTANCE(EventManagerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ScalarSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FunctionTableSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(BitmaskSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(LogicSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(BitStringSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(EcuTextSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(NotificationSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FunctionStringSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(BitmapSelectorSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ColourGradientSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MinFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MaxFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(LimitFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(RateRejectFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(RollingFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(AverageFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(EtaSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FreezeSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(TimeoutFilterSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ErrorTextSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CalibrationFactorSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(DistanceCountdownSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(DistanceTripSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(TimeOfDaySensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(FuelSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(IntegratorSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(DifferentialSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MathSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CDTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(StopwatchSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(PerformanceTimerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CanOutputSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CanRequestSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(AudioControlSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(LapTimeSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(ToggleSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(CaseSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(IfSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(OnChangeSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(PduControlSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(TextHistorySensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(MenuSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(OdometerSensorProperties)
OPALITE_SENSOR_PROPERTIES_INSTANCE(IndexedColourSensorProperties)

namespace {

// The settings' descriptions: default and clamp. Calls copy them (SensorArchive::exchange).
template <uint16_t Vid>
using Double = VidProperty<Vid, double>;
template <uint16_t Vid>
using Flag = VidProperty<Vid, bool>;
template <uint16_t Vid>
using Byte = VidProperty<Vid, uint8_t>;
template <uint16_t Vid>
using Word = VidProperty<Vid, uint16_t>;
template <uint16_t Vid>
using Long = VidProperty<Vid, int32_t>;

// Joins a setting described once by key, default and clamp with the value id it is stored under.
// The id is a template argument because it is part of the property's type.
template <uint16_t Vid, typename T>
VidProperty<Vid, T> cellOf(const SensorSetting<T>& setting)
{
    return VidProperty<Vid, T>(setting.defaultValue, setting.clamp);
}

std::wstring keyOf(const char* key)
{
    // Widens the key one char at a time without decoding, so it is right for plain ASCII keys.
    return std::wstring(key, key + std::char_traits<char>::length(key));
}

// The case numbers are reference ids 1 to 64; above them lie the channel's
// own references (65 its sensor).
constexpr size_t kMaxCases = 64;

// Holds one case while the list is being read. Its initial values are what a case gets when the
// matching element is missing from the archive.
struct CaseEntry {
    zarn::String input;
    // Must stay equal to the type serializeChannel leaves out when writing, since a missing
    // in_type is read back as this value.
    uint16_t inputTid = TID_OUTPUT;
    double output = 0.0;
};

} // namespace

// --- sensor level ---

void ScalarSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // One list of exchange calls serves both loading and saving, so the keys and defaults cannot
    // drift apart between the two. The defaults of 1.0 and 0.0 agree with what multiplierOf and
    // offsetOf return for an absent value.
    const SensorArchive a(archive, item);
    a.exchange(L"factor", Double<VID_MULTIPLIER>(1.0));
    a.exchange(L"offset", Double<VID_OFFSET>(0.0));
    a.exchange(L"reciprocal", Flag<VID_RECIPROCAL>(false));
    a.exchange(L"signed", Flag<VID_SIGNED>(false));
}

void ScalarSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void EcuTextSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The length is a 16-bit count, with 8 as its default.
    SensorArchive(archive, item).exchange(L"length", Word<VID_COUNT>(8));
}

void EcuTextSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void BitmaskSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    VidProperty<VID_LONG_BITMASK, uint32_t> mask(0);
    if (archive.isReading()) {
        uint32_t value = 0;
        zarn::serializeElement(archive, L"mask", value);
        // A loaded bitmask keeps the 32-bit form only.
        mask.apply(item, value);
        // The narrow value has to go because bitMaskOf passes over a zero long mask. If 0 were
        // loaded while an old VID_BITMASK of 0x00FF remained, bitMaskOf would still return 0x00FF.
        if (item.hasValue(VID_BITMASK))
            item.deleteValue(VID_BITMASK);
        return;
    }
    uint32_t value = 0;
    // Tests for presence, not for a non-zero value, so a stored long mask of 0 is written as 0
    // even if a narrow one exists as well.
    if (item.hasValue(VID_LONG_BITMASK)) {
        value = mask.read(item);
    } else {
        VidProperty<VID_BITMASK, uint16_t> narrow(0);
        // The narrow mask widens without change: 0x00FF is written as 255, just as a long mask of
        // that value would be.
        value = item.hasValue(VID_BITMASK) ? narrow.read(item) : narrow.defaultValue;
    }
    zarn::serializeElement(archive, L"mask", value);
}

void BitmaskSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void FuelSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // The same id holds the signed flag of a scalar. What a value id means depends on the sensor
    // kind, so ids cannot be read without knowing the type, and the default here is true rather
    // than false.
    a.exchange(L"decreasing", Flag<VID_SIGNED>(true));
    a.exchange(L"reset_value", Double<VID_RESET_VALUE>(10.0));
}

void FuelSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void LimitFilterSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The two limits are exchanged separately, and nothing here checks that the minimum lies below
    // the maximum.
    const SensorArchive a(archive, item);
    a.exchange(L"minimum", Double<VID_MIN>(0.0));
    a.exchange(L"maximum", Double<VID_MAX>(100.0));
}

void LimitFilterSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void TimeoutFilterSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    a.exchange(L"default_value", Double<VID_DOUBLE>(0.0));
    // The temporary string from keyOf lives until the end of the full expression, so its pointer
    // is good for the length of this call but must not be kept.
    a.exchange(keyOf(timeoutMs.key).c_str(), cellOf<VID_MILLISECS>(timeoutMs));
}

void ErrorTextSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    a.exchange(L"value", Double<VID_DOUBLE>(0.0));
    // The comparator is stored as its number, not as a name, so renumbering the comparators would
    // change the meaning of existing archives.
    a.exchange(L"comparator", Byte<VID_COMPARATOR>(2));
    a.exchangeText(L"error_text", VID_VARSTR);
}

void ErrorTextSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void RollingFilterSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The kind is always written and always read: a missing element reads as 0.
    VidProperty<VID_ROLLING_MODIFIER, uint16_t> kind(0);
    if (archive.isReading()) {
        std::string name;
        zarn::serializeElement(archive, L"filter_type", name);
        kind.apply(item, sensortext::rollingModifierFromName(name));
    } else {
        // An item without a stored kind is written with the name for 0, so the element is present
        // in each saved filter and loads back to the same kind.
        std::string name =
            sensortext::rollingModifierName(item.hasValue(VID_ROLLING_MODIFIER) ? kind.read(item) : kind.defaultValue);
        zarn::serializeElement(archive, L"filter_type", name);
    }
    const SensorArchive a(archive, item);
    // Key, default and clamp of both periods come from the class's setting objects, so a change
    // there reaches the archive as well as other users of the setting.
    a.exchange(keyOf(updatePeriodMs.key).c_str(), cellOf<VID_UPDATE_PERIOD>(updatePeriodMs));
    a.exchange(keyOf(rollingPeriodMs.key).c_str(), cellOf<VID_ROLLING_PERIOD>(rollingPeriodMs));
}

void RateRejectFilterSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // A single setting, so the SensorArchive is a temporary that lasts for this one call.
    SensorArchive(archive, item).exchange(L"rate", Double<VID_FILTER_RATE>(500.0));
}

void RateRejectFilterSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void MathSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The two directions differ: loading has to produce tokens from the script and may fail, while
    // saving only needs the source text.
    if (archive.isReading()) {
        // If the element is missing or empty the method leaves before named_script is read, and
        // the item keeps whatever script it had.
        zarn::String script;
        // An empty script, as an item without one writes it, stores nothing.
        if (!zarn::serializeElement(archive, L"script", script) || script.empty())
            return;
        // The display runs the tokens: a script is stored with them or not at all.
        if (const std::optional<zarn::String> refused = storeMathsTokens(item, script))
            throw zarn::Exception(
                zarn::translate(u"The maths script cannot be stored for the display: %0").arg(*refused));
        // The source is stored only after the tokens were accepted. A refused script throws before
        // this line, so the item does not end up with a new source text that its tokens do not
        // match.
        item.setStringIfChanged(VID_MATH_FUNCTION_SRC, script);
        // The script as the editor shows it, with its inputs' names.
        SensorArchive(archive, item).exchangeText(L"named_script", VID_LONG_VARSTR);
        return;
    }
    // The text is obtained through mathsSourceText instead of being read straight from the item;
    // an empty result is still written, and the loading branch treats it as no script.
    zarn::String script = mathsSourceText(item);
    zarn::serializeElement(archive, L"script", script);
    SensorArchive(archive, item).exchangeText(L"named_script", VID_LONG_VARSTR);
}

void MathSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void OnChangeSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // Both times are 16-bit values in milliseconds, so the longest that can be held is 65535, a
    // little over 65 seconds. The defaults are 3 seconds and 2 seconds.
    a.exchange(L"revert_timeout_ms", Word<VID_MILLISECS>(3000));
    a.exchange(L"initial_delay_ms", Word<VID_TIME_DELAY_MS>(2000));
    a.exchange(L"direction", Byte<VID_DIRECTION>(0));
}

void OnChangeSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

void DifferentialSensorProperties::serializeSensor(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The archive key gives the unit as seconds, and the window is stored as a double, so
    // fractions such as 0.5 are kept.
    SensorArchive(archive, item).exchange(L"window_sec", Double<VID_RATE>(1.0));
}

void DifferentialSensorProperties::serializeChannel(zarn::ArchiveXmlDoc&, SetupItem&) {}

// --- channel level ---

void ColourGradientSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void ColourGradientSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // The map is a go-between in both directions: archive to map to item when loading, item to map
    // to archive when saving. Swapping the two calls in either branch would store or write a map
    // that had not been filled yet.
    ColourMap map;
    if (archive.isReading()) {
        map.serialize(archive);
        map.save(item);
        return;
    }
    map.load(item);
    map.serialize(archive);
}

void LapTimeSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void LapTimeSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // Kept on the channel's item, not the sensor's, so two channels can differ in these settings.
    a.exchange(L"track_width_m", Long<VID_TRACK_WIDTH_M>(10));
    a.exchange(L"lap_predict_mode", Byte<VID_LAP_PREDICT_MODE>(0));
}

void PerformanceTimerSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void PerformanceTimerSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // Start and stop are two sets of ids: VID_COMPARATOR goes with VID_LOW for the start,
    // VID_COMPARATOR2 with VID_HIGH for the stop. Despite their names, nothing here requires the
    // low value to be below the high one.
    a.exchange(L"start_comparator", Byte<VID_COMPARATOR>(6));
    a.exchange(L"stop_comparator", Byte<VID_COMPARATOR2>(6));
    a.exchange(L"start_limit", Double<VID_LOW>(0.0));
    a.exchange(L"stop_limit", Double<VID_HIGH>(0.0));
    a.exchange(L"operator", Word<VID_OPERATOR>(0));
}

void CDTimerSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void CDTimerSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // The time is stored in parts, not as one total. One minute 30.25 seconds is minutes 1,
    // seconds 30 and milliseconds 250, so a reader has to add up all four.
    a.exchange(L"hours", Byte<VID_HOURS>(0));
    a.exchange(L"minutes", Byte<VID_MINUTES>(0));
    a.exchange(L"seconds", Byte<VID_SECONDS>(0));
    a.exchange(L"milliseconds", Word<VID_MILLISECS>(0));
    // Held in the general VID_WORD because VID_MILLISECS is already taken by the milliseconds part
    // above.
    a.exchange(L"adjust_delta", Word<VID_WORD>(1000));
}

// Shared by the filters derived from this class, so their trigger is saved in one form. It is
// archived as a name and stored in the item as a number.
void FilterWithResetSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // Always written and always read: a name not in the table reads as 0.
    const auto& names = zarn::triggerEdgeNames();
    VidProperty<VID_RESET_TYPE, uint16_t> trigger(0);
    if (archive.isReading()) {
        zarn::String name;
        zarn::serializeElement(archive, L"reset_type", name);
        zarn::FilterResetTrigger value = zarn::FilterResetTrigger::RisingEdge;
        // The value is set again on failure, so the result does not depend on what lookup leaves
        // in it for an unknown name.
        if (!names.lookup(name, value))
            value = zarn::FilterResetTrigger::RisingEdge;
        // A trigger the item reads already is not stored a second time.
        const uint16_t now = item.hasValue(VID_RESET_TYPE) ? trigger.read(item) : trigger.defaultValue;
        // An absent value counts as 0 here, so loading a trigger whose number is 0 adds nothing to
        // an item that has none, and the item stays as it was.
        if (now != static_cast<uint16_t>(value))
            trigger.apply(item, static_cast<uint16_t>(value));
        return;
    }
    // Reads through the default, so an item that has never stored a trigger is still saved with a
    // name.
    const uint16_t value = item.hasValue(VID_RESET_TYPE) ? trigger.read(item) : trigger.defaultValue;
    zarn::String name = names.nameOf(static_cast<zarn::FilterResetTrigger>(value));
    zarn::serializeElement(archive, L"reset_type", name);
}

void ToggleSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void ToggleSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    // Uses VID_BOOL, which the calibration factor below uses for its apply_minmax flag; the
    // channel's kind decides which of the two it is.
    SensorArchive(archive, item).exchange(L"initial_state", Flag<VID_BOOL>(false));
}

void DistanceTripSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void DistanceTripSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // The resolution is a separate setting and is not applied to reset_value here: both are
    // exchanged as they stand.
    a.exchange(L"resolution", Double<VID_RESOLUTION>(0.1));
    a.exchange(L"reset_value", Double<VID_RESET_VALUE>(10.0));
}

void DistanceCountdownSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void DistanceCountdownSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // The starting value and the reset value have ids of their own, so changing one leaves the
    // other alone, although both default to 10.0.
    a.exchange(L"initial_value", Double<VID_DOUBLE>(10.0));
    a.exchange(L"resolution", Double<VID_RESOLUTION>(0.1));
    a.exchange(L"reset_value", Double<VID_RESET_VALUE>(10.0));
}

void CalibrationFactorSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void CalibrationFactorSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    a.exchange(L"initial_value", Double<VID_DOUBLE>(10.0));
    a.exchange(L"resolution", Double<VID_RESOLUTION>(0.1));
    // The limits are kept even while apply_minmax is off, so turning the flag on later brings back
    // the stored range.
    a.exchange(L"min_value", Double<VID_MIN>(0.0));
    a.exchange(L"max_value", Double<VID_MAX>(10.0));
    a.exchange(L"apply_minmax", Flag<VID_BOOL>(false));
    a.exchange(L"wraparound", Flag<VID_WRAP_AROUND>(false));
    a.exchange(L"always_default", Flag<VID_ALWAYS_USE_DEFAULT>(false));
}

void AudioControlSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

void AudioControlSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const SensorArchive a(archive, item);
    // A 32-bit signed value, unlike the one-byte type settings elsewhere; the width is part of
    // what is stored and must not be changed by itself.
    a.exchange(L"type", Long<VID_TYPE>(0));
    a.exchange(L"repeat_rate", Word<VID_MILLISECS>(500));
}

void CaseSensorProperties::serializeSensor(zarn::ArchiveXmlDoc&, SetupItem&) {}

// A case is stored in two places: its output in an entry of the group, its input in a reference
// record on the channel item. The two are joined by number, entry index p going with reference id
// p + 1, so both must be written in the same order.
void CaseSensorProperties::serializeChannel(zarn::ArchiveXmlDoc& archive, SetupItem& item)
{
    const zarn::RCPtr<SetupGroup> group = item.group(TID_GROUP, 1);
    if (!group)
        throw zarn::InternalException(zarn::String(u"Case channel: no case group"));
    if (!archive.isReading()) {
        for (int p = 0; p < group->size(); ++p) {
            const zarn::RCPtr<SetupItem> entry = group->item(p);
            const auto rid = static_cast<uint16_t>(p + 1);
            zarn::ArchiveElementScope element(archive, L"case");
            zarn::String input;
            // An input that cannot be resolved is written as an empty name and the case itself is
            // kept, so the cases after it do not move to other numbers.
            if (const zarn::RCPtr<SetupItem> target = item.getReference(rid)) {
                std::u16string name;
                target->getUtf16(VID_NAME, name);
                input = zarn::String(std::move(name));
            }
            zarn::serializeElement(archive, L"in", input);
            // The type comes from the reference record, not from the target, so it can be saved
            // even when the target is gone. It stays 0 if there is no record or the record has no
            // VID_REF.
            uint16_t inputTid = 0;
            if (const zarn::RCPtr<SetupItem> record = item.findReference(rid); record && record->hasValue(VID_REF))
                record->getValueTP(VID_REF, &inputTid);
            // The usual type is left out to keep the text short; CaseEntry puts it back on
            // loading.
            if (inputTid != TID_OUTPUT)
                zarn::serializeElement(archive, L"in_type", inputTid);
            // A case without a stored output gets its own index: the third case, with p equal to
            // 2, is written with 2.0.
            double output = static_cast<double>(p);
            if (entry && entry->hasValue(VID_DOUBLE))
                entry->getValueTP(VID_DOUBLE, &output);
            zarn::serializeElement(archive, L"out", output);
        }
        return;
    }
    // Read every case before anything changes, so a bad list changes nothing.
    std::vector<CaseEntry> cases;
    {
        // The inner block ends the iterator's life before the item is changed, so the walk over
        // the archive is finished by then.
        zarn::ArchiveItemIterator elements(archive, L"case");
        while (elements.next()) {
            // Tested before a case is read: 64 elements pass, and the 65th throws while the group
            // and references are still untouched.
            if (cases.size() == kMaxCases)
                throw zarn::Exception(zarn::String(u"A case channel holds at most 64 cases"));
            CaseEntry entry;
            zarn::serializeElement(archive, L"in", entry.input);
            zarn::serializeElement(archive, L"in_type", entry.inputTid);
            zarn::serializeElement(archive, L"out", entry.output);
            cases.push_back(std::move(entry));
        }
    }
    // The old cases go only now that the whole list has been read without an error. An archive
    // with no case elements leaves the group empty.
    group->clear();
    for (size_t n = 0; n < cases.size(); ++n) {
        const zarn::RCPtr<SetupItem> entry = group->append();
        if (!entry)
            throw zarn::InternalException(zarn::String(u"Case channel: could not append a case"));
        // The output is inserted into a fresh entry, so there is no earlier value to replace.
        entry->insertValueT<double>(VID_DOUBLE, cases[n].output);
        // One record per case number: a record already there is rewritten.
        item.setNamedReferenceRecord(static_cast<uint16_t>(n + 1), cases[n].inputTid, zarn::toUtf8(cases[n].input));
    }
}
