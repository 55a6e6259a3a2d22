/*
 * Stores a channel's settings, reads and writes them, and answers questions about a definition by
 * walking its chain of sources. A definition owns its dependants but refers back to its source
 * weakly or through a live channel, so ownership runs one way, from source to dependant. Many
 * answers, such as the rate, the sample size or the input type, come from a definition further
 * down that chain and not from the one asked. One serialising routine serves both directions, and
 * the settings text and its digest are made with it, so what it writes also decides what the
 * digest covers.
 */
#include "qmr/channels/LogChannelInfo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "SourceWalk.h"
#include "qmr/channels/Formatters.h"
#include "qmr/channels/LogChannel.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/crypto/GostHash.h"
#include "zarn/io/Archive.h"
#include "zarn/text/DateTime.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace qmr {

void detail::throwCyclicSourceGraph()
{
    throw zarn::InternalException(zarn::translate(u"Cyclic channel source graph detected."));
}

// --- name tables ---

const zarn::EnumNameMap<FilterKind>& filterKindNames()
{
    // The outer static's initialiser runs once, even when several threads make the first call, so
    // no caller sees a half-filled table. The inner static keeps the table alive for the returned
    // reference.
    static const zarn::EnumNameMap<FilterKind>& table = []() -> const zarn::EnumNameMap<FilterKind>& {
        static zarn::EnumNameMap<FilterKind> t;
        zarn::fillEnumNameMap(t, FilterKind::None,
                              {{FilterKind::None, "None"},
                               {FilterKind::Average, "Average"},
                               {FilterKind::Lowpass, "Lowpass"},
                               {FilterKind::Highpass, "Highpass"},
                               {FilterKind::Bandpass, "Bandpass"},
                               {FilterKind::Bandstop, "Bandstop"},
                               {FilterKind::Guassian, "Guassian"}},
                              false);
        return t;
    }();
    return table;
}

const zarn::EnumNameMap<DeclickKind>& declickKindNames()
{
    static const zarn::EnumNameMap<DeclickKind>& table = []() -> const zarn::EnumNameMap<DeclickKind>& {
        static zarn::EnumNameMap<DeclickKind> t;
        zarn::fillEnumNameMap(t, DeclickKind::None, {{DeclickKind::None, "None"}, {DeclickKind::Declick, "Declick"}},
                              false);
        return t;
    }();
    return table;
}

// The parameter only selects the overload by its type; its value is not looked at.
const zarn::EnumNameMap<FilterKind>& enumNameTable(FilterKind) { return filterKindNames(); }
const zarn::EnumNameMap<DeclickKind>& enumNameTable(DeclickKind) { return declickKindNames(); }

namespace {

template <typename E>
void serializeKind(zarn::Archive& archive, int32_t& kind, const zarn::EnumNameMap<E>& table)
{
    E value = static_cast<E>(kind);
    zarn::serializeEnumByName(archive, value, table);
    kind = static_cast<int32_t>(value);
}

} // namespace

void serializeFilterKind(zarn::Archive& archive, int32_t& kind) { serializeKind(archive, kind, filterKindNames()); }
void serializeDeclickKind(zarn::Archive& archive, int32_t& kind) { serializeKind(archive, kind, declickKindNames()); }

// --- settings ---

ChannelSettings::ChannelSettings() : cacheTime(zarn::systemTimeAsFileTime()), guid(zarn::uuidNew(1)) {}

namespace {

void flagAttribute(zarn::Archive& archive, const wchar_t* name, ChannelSettings& settings, ChannelSettings::Flag flag)
{
    bool on = settings.hasFlag(flag);
    // While reading, the flag changes only if the attribute was read, so a missing attribute
    // leaves the flag as it was.
    if (zarn::serializeAttribute(archive, name, on) && archive.isReading())
        settings.setFlag(flag, on);
}

// Written as an attribute; older archives hold it as a child element.
void textAttributeOrElement(zarn::Archive& archive, const wchar_t* name, zarn::String& text)
{
    if (!zarn::serializeAttribute(archive, name, text) && archive.isReading())
        zarn::serializeElement(archive, name, text);
}

void kindAttribute(zarn::Archive& archive, const wchar_t* name, int32_t& kind,
                   void (*serializer)(zarn::Archive&, int32_t&))
{
    // The destructor ends the attribute on each way out: after the serializer, when beginAttribute
    // returns false and when the serializer throws.
    struct Release {
        zarn::Archive& archive;
        ~Release() { archive.endAttribute(); }
    } release{archive};
    if (archive.beginAttribute(name))
        serializer(archive, kind);
}

} // namespace

// The order of these calls is the order of the written text, so moving, adding or renaming a field
// changes the digest of settings that are otherwise the same.
void ChannelSettings::serializeSettings(zarn::ArchiveXmlDoc& archive)
{
    flagAttribute(archive, L"enabled", *this, kEnabled);
    flagAttribute(archive, L"auto_range", *this, kAutoRange);
    // Both bounds go through locals because an archive may hold them reversed: minimum 10 and
    // maximum 5 end up as 5 and 10. A bound missing from the archive takes part with its present
    // value. Writing puts the pair out as held and then orders the members too.
    double low = minimum;
    double high = maximum;
    zarn::serializeAttribute(archive, L"minimum", low);
    zarn::serializeAttribute(archive, L"maximum", high);
    flagAttribute(archive, L"resample", *this, kResample);
    zarn::serializeAttribute(archive, L"resample_ms", resampleMs);
    zarn::ArchiveXmlDoc::serializeAttribute(archive, L"cache_time", cacheTime);
    minimum = std::min(low, high);
    maximum = std::max(low, high);

    zarn::serializeElement(archive, L"script", script);
    textAttributeOrElement(archive, L"canspec", canSpec);
    zarn::serializeElement(archive, L"comment", comment);
    flagAttribute(archive, L"is_adjustment", *this, kIsAdjustment);

    // The flag was serialised just above, so when reading this tests the archive's value. For
    // other channels the adjustment fields are not written and have no effect on the digest.
    if (!hasFlag(kIsAdjustment))
        return;
    zarn::ArchiveElementScope adjustment(archive, L"adjustment");
    if (!adjustment)
        return;
    textAttributeOrElement(archive, L"base", base);
    kindAttribute(archive, L"filter", filterKind, serializeFilterKind);
    kindAttribute(archive, L"declick", declickKind, serializeDeclickKind);
    offset.serialize(archive, L"offset", L"offset_t");
    zarn::serializeAttribute(archive, L"filter_hz1", filterHz1);
    zarn::serializeAttribute(archive, L"filter_hz2", filterHz2);
    zarn::serializeAttribute(archive, L"filter_taps", filterTaps);
    declickThreshold.serialize(archive, L"declick_thold", L"declick_thold_t");
    zarn::serializeAttribute(archive, L"declick_max_width", declickMaxWidth);
}

zarn::String ChannelSettings::settingsText() const
{
    // Serialising is not a const operation and may swap the bounds, so it runs on a copy.
    ChannelSettings copy(*this);
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    writer.setPrettyPrint(false);
    {
        // The scope closes the root element, which has to happen before the text is taken.
        zarn::ArchiveElementScope root(writer, L"settings");
        copy.serializeSettings(writer);
    }
    return writer.toString();
}

// The digest covers what serializeSettings writes. The cache time is part of it, so a new cache
// time gives a new digest; the name and the units are not, so a change there leaves it the same.
zarn::String ChannelSettings::settingsDigest() const
{
    const zarn::String text = settingsText();
    zarn::GostHash hash;
    hash.update(text.data(), text.size() * sizeof(char16_t));
    uint8_t digest[zarn::GostHash::kDigestSize];
    hash.finish(digest);
    return zarn::GostHash::digestText(digest);
}

zarncom::ScalarValue ChannelSettings::applyScale(const zarncom::ScalarValue& value) const noexcept
{
    // The payload is 64 raw bits that the type code tells how to read; a float sits in the lower
    // 32. With all bits set, a signed code gives -1 and an unsigned integer about 1.8e19. The
    // result is a double whatever came in: 3 with scale 2 and offset 1 gives 7.
    double x = 0.0;
    if (value.code() == zarncom::ScalarValue::kDouble) {
        x = std::bit_cast<double>(value.payload());
    } else if (value.code() == zarncom::ScalarValue::kFloat) {
        x = std::bit_cast<float>(static_cast<uint32_t>(value.payload()));
    } else if ((value.code() & zarncom::ScalarValue::kSignedBit) != 0) {
        x = static_cast<double>(static_cast<int64_t>(value.payload()));
    } else {
        x = static_cast<double>(value.payload());
    }
    return zarncom::ScalarValue::fromDouble(x * unitScale + unitOffset);
}

// --- construction, copy and clone ---

LogChannelInfo::LogChannelInfo() = default;

// Only the settings are copied, and of the flags only those in kCopiedFlags. Dependants and sensor
// are left for cloneAs to add, and the shared_from_this base starts afresh because the copy has
// owners of its own.
LogChannelInfo::LogChannelInfo(const LogChannelInfo& other)
    : ChannelSettings(other), std::enable_shared_from_this<LogChannelInfo>()
{
    flags &= kCopiedFlags;
}

LogChannelInfo::~LogChannelInfo()
{
    // A dependant may live on through another owner. Its sourceChannel is a plain pointer that
    // does not notice this definition going, so both links are cut here.
    for (const Ptr& dependant : dependants) {
        if (dependant) {
            dependant->sourceInfo.reset();
            dependant->sourceChannel = nullptr;
        }
    }
}

LogChannelInfo::Ptr LogChannelInfo::create() { return std::make_shared<LogChannelInfo>(); }

LogChannelInfo::Ptr LogChannelInfo::makeSharedCopy(const LogChannelInfo& info)
{
    return std::make_shared<LogChannelInfo>(info);
}

LogChannelInfo::Ptr LogChannelInfo::cloneAs(CloneMode mode) const
{
    Ptr copy = makeSharedCopy(*this);
    // Deep copies the whole tree of dependants, each linked to its new parent. The other two modes
    // leave the dependants out.
    if (mode == CloneMode::Deep) {
        copy->dependants.reserve(dependants.size());
        for (const Ptr& dependant : dependants) {
            if (!dependant)
                continue;
            Ptr child = dependant->cloneAs(CloneMode::Deep);
            // The clone's source is the new copy, not the live channel of the old one.
            child->sourceChannel = nullptr;
            child->sourceInfo = copy;
            copy->dependants.push_back(std::move(child));
        }
    }
    // The sensor is cloned and not shared, so an edit to the copy's sensor does not reach the
    // original. Bare copies go without one.
    if (mode != CloneMode::Bare && sensor_)
        copy->sensor_ = sensor_->clone();
    copy->itemTid = -1;
    copy->itemBookmark = -1;
    copy->auxBookmark = -1;
    return copy;
}

LogChannelInfo::Ptr LogChannelInfo::clone() const { return cloneAs(CloneMode::Deep); }
LogChannelInfo::Ptr LogChannelInfo::cloneBare() const { return cloneAs(CloneMode::Bare); }
LogChannelInfo::Ptr LogChannelInfo::cloneWithSensor() const { return cloneAs(CloneMode::WithSensor); }

// --- the source graph ---

LogChannelInfo::Ptr LogChannelInfo::source() const
{
    // The live channel comes first because it replaces its definition on a change, and getInfo
    // returns the current one. Without a channel the weak link answers, with null once that
    // definition is gone.
    if (sourceChannel != nullptr)
        return sourceChannel->getInfo();
    return sourceInfo.lock();
}

LogChannelInfo::Ptr LogChannelInfo::rootSource() const
{
    detail::SourceWalk walk(*this);
    Ptr last;
    const LogChannelInfo* current = this;
    while (Ptr next = walk.next(*current, true)) {
        // A chain that leads back to the start ends here, and the last definition before it is the
        // root. Without a source the result is null, which callers take to mean this definition
        // itself.
        if (next.get() == this)
            break;
        last = std::move(next);
        current = last.get();
    }
    return last;
}

bool LogChannelInfo::dependsOn(const LogChannelInfo& other) const
{
    detail::SourceWalk walk(*this);
    Ptr current = walk.next(*this);
    while (current) {
        // Definitions are compared by address, so a clone of the other one does not count. The
        // walk begins at the source, not at this definition.
        if (current.get() == &other)
            return true;
        current = walk.next(*current);
    }
    return false;
}

void LogChannelInfo::setSourceInfo(const Ptr& s)
{
    // Taking itself or one of its own dependants as source would close a loop, so such a request
    // is dropped without an error. Null is accepted and clears the weak link.
    if (s && (s.get() == this || hasDependant(*s)))
        return;
    sourceInfo = s;
    inheritFromSource();
}

// Sets the link alone: no test for a loop, and no sample count or layout taken over.
void LogChannelInfo::setSourceWeak(const Ptr& s) { sourceInfo = s; }

void LogChannelInfo::fixupSource(LogChannel& channel)
{
    // The weak link must already name the source, and the channel must carry the same guid. After
    // this, source() follows the channel; the pointer does not keep it alive.
    const Ptr s = sourceInfo.lock();
    if (!s)
        throw zarn::Exception(zarn::translate(u"Invalid source info in channel fixup routine"));
    if (channel.identifier() != s->guid)
        throw zarn::Exception(zarn::translate(u"Invalid source channel fixup"));
    sourceChannel = &channel;
}

zarn::Uuid LogChannelInfo::sourceGuid() const
{
    const Ptr s = sourceInfo.lock();
    return s ? s->guid : zarn::uuidNil();
}

bool LogChannelInfo::hasDependant(const LogChannelInfo& other) const
{
    for (const Ptr& dependant : dependants) {
        if (dependant && (dependant.get() == &other || dependant->hasDependant(other)))
            return true;
    }
    return false;
}

// The nearest source with data of its own, or null if the chain has none. This definition is not
// considered, even when it has its own data.
LogChannelInfo::Ptr LogChannelInfo::dataSource() const
{
    detail::SourceWalk walk(*this);
    Ptr current = walk.next(*this);
    while (current && !current->hasFlag(kOwnData))
        current = walk.next(*current);
    return current;
}

// --- rates and counts ---

SampleRate LogChannelInfo::effectiveRate() const
{
    detail::SourceWalk walk(*this);
    Ptr held;
    const LogChannelInfo* current = this;
    // Unlike dataSource, this starts at the definition itself, so one with its own data answers
    // with its own rate. If none has data, the end of the chain answers.
    while (!current->hasFlag(kOwnData)) {
        Ptr next = walk.next(*current);
        if (!next)
            break;
        // Current points into what held owns, so the next definition is fetched before held lets
        // the old one go.
        held = std::move(next);
        current = held.get();
    }
    return current->rate;
}

bool LogChannelInfo::isConstant() const
{
    const SampleRate effective = effectiveRate();
    if (effective.kind == SampleRate::Constant)
        return true;
    if (effective.kind == SampleRate::Variable)
        return false;
    // The rate came from the chain, but the count is this definition's own.
    return sampleCount < 2;
}

void LogChannelInfo::setSampleCount(uint64_t count)
{
    sampleCount = count;
    for (const Ptr& dependant : dependants) {
        if (dependant)
            dependant->setSampleCount(count);
    }
}

void LogChannelInfo::inheritFromSource()
{
    const Ptr s = source();
    if (!s)
        return;
    // Only the count, sample size and storage type are taken over; offsets, masks and lengths in
    // the layout remain this definition's own.
    sampleCount = s->sampleCount;
    rawLayout.sampleBytes = s->rawLayout.sampleBytes;
    rawLayout.storageType = s->rawLayout.storageType;
}

int32_t LogChannelInfo::sampleBytes() const
{
    // The definition's own sensor answers first if it gives a size. Otherwise only the end of the
    // chain is asked and the links between are passed over: with a 4-byte sensor in the middle and
    // a 2-byte layout at the end, the result is 2.
    if (sensor_ && sensor_->sampleBytes != 0)
        return sensor_->sampleBytes;
    // The end of the chain answers for itself: its sensor's size or its layout's.
    detail::SourceWalk walk(*this);
    Ptr last;
    while (Ptr next = walk.next(last ? *last : *this))
        last = std::move(next);
    if (!last)
        return rawLayout.sampleBytes;
    if (last->sensor_ && last->sensor_->sampleBytes != 0)
        return last->sensor_->sampleBytes;
    return last->rawLayout.sampleBytes;
}

// --- units ---

namespace {

bool hasUnits(const zarn::units::UnitID& units) { return !units.mainPart.empty() || !units.prefix.empty(); }

} // namespace

const zarn::units::UnitID& LogChannelInfo::effectiveUnits() const noexcept
{
    // The override replaces the source units as a whole; a prefix alone is enough to make it
    // count.
    return hasUnits(unitsOverride) ? unitsOverride : sourceUnits;
}

bool LogChannelInfo::setUnits(const zarn::units::UnitID& units)
{
    if (!hasUnits(unitsOverride) && sourceUnits == units)
        return false;
    // New source units would stay hidden behind an override, so it is cleared first. The
    // "unitless:" text is stored as empty units.
    unitsOverride.mainPart.clear();
    unitsOverride.prefix.clear();
    if (units.toString() == zarn::String(u"unitless:")) {
        sourceUnits.mainPart.clear();
        sourceUnits.prefix.clear();
    } else {
        sourceUnits = units;
    }
    return true;
}

bool LogChannelInfo::setUnitsOverride(const zarn::units::UnitID& units)
{
    if (unitsOverride == units)
        return false;
    unitsOverride = units;
    return true;
}

// --- the sensor conversion ---

void LogChannelInfo::setSensorInfo(const zarn::RCPtr<LogSensorInfo>& sensor)
{
    if (sensor.get() != sensor_.get())
        sensor_ = sensor;
    // The raw flag depends on the sensor and on the source's raw flag, so this definition must be
    // updated before its dependants read it.
    updateRawFlag();
    for (const Ptr& dependant : dependants) {
        if (dependant)
            dependant->updateRawFlag();
    }
}

void LogChannelInfo::ensureSensorInfo()
{
    // An existing sensor is kept, with the values already set in it.
    if (!sensor_)
        sensor_ = zarn::RCPtr<LogSensorInfo>(new LogSensorInfo);
}

void LogChannelInfo::rangeFromSensor()
{
    if (!sensor_)
        return;
    // The sensor's range may run downwards: low 100 and high 0 give a minimum of 0 and a maximum
    // of 100.
    minimum = std::min(sensor_->rangeLow, sensor_->rangeHigh);
    maximum = std::max(sensor_->rangeLow, sensor_->rangeHigh);
}

void LogChannelInfo::updateRawFlag()
{
    const Ptr s = source();
    if (!s)
        return;
    // Raw passes down from the source only while nothing here converts or replaces the samples. A
    // definition without a source returned above and keeps its flag.
    setFlag(kRaw, s->hasFlag(kRaw) && !sensor_ && !hasFlag(kOwnData));
}

void LogChannelInfo::ensureFormatter()
{
    // Without a format text there is nothing to format by.
    if (displayFormat.empty())
        formatter.reset();
    else
        formatter = zarn::RCPtr<Formatter>(new UserFormatter(displayFormat));
}

// --- logger-setup queries ---

bool LogChannelInfo::isAnalogInput(int32_t loggerType) const
{
    // The root of the chain decides, and the definition itself only when it has no source; the
    // queries below fall back the same way. Which input types count depends on the logger: type 1
    // does for logger 25 but not for the default case, which takes 4 and 5.
    const Ptr root = rootSource();
    const int32_t input = root ? root->inputType : inputType;
    switch (loggerType) {
    case 25:
    case 28:
    case 30:
    case 31:
        return input == 1;
    case 21:
        return false;
    default:
        return input == 4 || input == 5;
    }
}

bool LogChannelInfo::isXcpSource() const
{
    const Ptr root = rootSource();
    return (root ? *root : *this).hasFlag(kXcpSource);
}

bool LogChannelInfo::isCcpSource() const
{
    const Ptr root = rootSource();
    return (root ? *root : *this).hasFlag(kCcpSource);
}

bool LogChannelInfo::isCanSource() const
{
    const Ptr root = rootSource();
    return (root ? *root : *this).hasFlag(kCanSource);
}

int32_t LogChannelInfo::canCodeValue() const
{
    const Ptr root = rootSource();
    return (root ? *root : *this).canCode;
}

int32_t LogChannelInfo::ecuValueId() const
{
    const Ptr root = rootSource();
    return (root ? *root : *this).ecuMemory.valueId;
}

// --- bit operations ---

void LogChannelInfo::buildBitOperations(BitFieldMap& map) const
{
    // This definition first, its root last; built from the root up.
    std::vector<Ptr> chain;
    detail::SourceWalk walk(*this);
    while (Ptr next = walk.next(chain.empty() ? *this : *chain.back()))
        chain.push_back(std::move(next));

    // Level 0 is this definition and level n is chain[n - 1]. With two sources the loop visits 2,
    // 1, 0: the root chain[1], then chain[0], then this one. The source of a level is
    // chain[level], which the root lacks.
    for (size_t level = chain.size() + 1; level-- > 0;) {
        const LogChannelInfo& info = level == 0 ? *this : *chain[level - 1];
        const LogChannelInfo* source = level < chain.size() ? chain[level].get() : nullptr;
        const RawSampleLayout& layout = info.rawLayout;
        int32_t inputWidth = 0;
        if (source != nullptr) {
            // The width is in bytes, and a source with a byte mask counts as 8 whatever its sample
            // size.
            inputWidth = source->rawLayout.byteMask != 0 ? 8 : source->sampleBytes();
        } else {
            // Only the root sets a starting width in bits, so 2 bytes without a dbcLength give 16.
            // Later levels change it only when they have a dbcLength themselves.
            map.bitWidth = layout.dbcLength != 0 ? layout.dbcLength : layout.sampleBytes * 8;
        }
        if (layout.dbcLength != 0)
            map.bitWidth = layout.dbcLength;
        // A level that states no kind leaves the one from further down the chain in force.
        if (layout.valueKind != RawSampleLayout::kKindNone)
            map.valueKind = layout.valueKind;
        if (info.hasFlag(kRawBitOps)) {
            map.storageType = layout.storageType;
            map.sampleBytes = layout.sampleBytes;
            map.byteOffset = layout.byteOffset;
            // A length in bits is rounded up to whole bytes: 12 bits give (12 + 7) / 8 = 2.
            map.byteLength = layout.byteLength != 0 ? layout.byteLength : (layout.dbcLength + 7) / 8;
            map.resultType = static_cast<int32_t>(zarncom::ScalarValue::kDouble);
        } else {
            // Each level overwrites the types set by the one before, so this definition, visited
            // last, has the final say.
            map.storageType = 0;
            map.resultType = layout.storageType;
        }
        // Operations are added from the root upwards, the order in which a sample passes through
        // the chain.
        map.addOperation(BitOperation::fromLayout(layout, inputWidth));
    }
}

} // namespace qmr
