#include <export/records/RecordTableBuilder.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#include <algorithm>

namespace {

constexpr uint16_t kRecordTableDisplayTid = 23;
constexpr uint16_t kRecordTableExternalTid = EQUIP_EXTERNAL;
constexpr uint16_t kRecordTableLogGaugeType = 10;
constexpr uint16_t kRecordTableLoggedOutputType = 1;

std::string recordTableName(const ValueInterface& item)
{
    std::string name;
    item.getUtf8(VID_NAME, name);
    return name;
}

bool recordTableHasCanId(const ValueInterface& item)
{
    return item.hasValue(VID_CAN_OUTPUT) || item.hasValue(VID_EXT_CAN_OUTPUT);
}

// One past the last number of the kind that starts at base.
uint32_t recordTableRangeEnd(uint32_t base)
{
    return base == RecordTableBuilder::kExternalSourceBase ? RecordTableBuilder::kMotecBase : base + 256;
}

} // namespace

RecordTableBuilder::RecordTableBuilder(const SetupItemAdaptor& root) : root_(root)
{
    display_ = root_.child(kRecordTableDisplayTid, 0);
    if (!display_.isValid())
        throw zarn::Exception(zarn::translate("Could not find display node in setup"));
    for (SetupItemAdaptor page : display_.children(TID_SCREEN_PAGES)) {
        int16_t id = -1;
        page.getValueTP(VID_IDNUM, &id);
        if (id == 0) {
            screen0_ = page;
            break;
        }
    }
    if (!screen0_.isValid())
        throw zarn::Exception(zarn::translate("Could not find screen 0 in setup"));
    uint16_t type = 0;
    display_.getValueTP(VID_DISPLAY_TYPE, &type);
    displayType_.setType(type);
}

bool RecordTableBuilder::list(uint32_t number, uint32_t first, uint32_t end, uint8_t rate, const std::string& name)
{
    if (number < first || number >= end) {
        // Past its range the number would be read as a record of another kind.
        zarn::logging::warning("Record table: channel '", name, "' left out of the log: record number ", number,
                               " is outside ", first, " to ", end - 1);
        return false;
    }
    const auto record = static_cast<uint16_t>(number);
    const uint8_t period = periodIndex(rate);
    records_[period].push_back(record);
    names_[record] = name;
    periods_[record] = period;
    return true;
}

void RecordTableBuilder::clearLogGauges()
{
    if (!createLogGauges_)
        return;
    for (SetupItemAdaptor gauge = screen0_.findGaugeByName("LOG"); gauge.isValid();
         gauge = screen0_.findGaugeByName("LOG")) {
        if (!gauge.item() || OP5_deleteItem(gauge.item()) != OP5_OK)
            throw zarn::InternalException(zarn::String(u"RecordTableBuilder: could not delete a LOG gauge"));
    }
    for (SetupItemAdaptor external : root_.children(kRecordTableExternalTid)) {
        for (SetupItemAdaptor source : external.children(TID_SOURCE))
            if (source.hasValue(VID_LOG_INDEX) && recordTableHasCanId(source))
                source.deleteValue(VID_LOG_INDEX);
    }
}

void RecordTableBuilder::addCanChannel(SetupItemAdaptor& source, uint32_t& index)
{
    uint8_t rate = 0;
    source.getValueTP(VID_ABS_RATE, &rate);
    const uint32_t number = kCanChannelBase + index;
    ++index;
    if (!list(number, kCanChannelBase, kExternalSourceBase, rate, recordTableName(source)))
        return;
    if (!createLogGauges_)
        return;
    source.setValueT<uint8_t>(VID_LOG_INDEX, static_cast<uint8_t>(number - kCanChannelBase));
    createLogGauge(static_cast<uint16_t>(number), source);
}

void RecordTableBuilder::addCanChannels()
{
    uint32_t index = 0;
    for (SetupItemAdaptor external : root_.children(kRecordTableExternalTid)) {
        for (SetupItemAdaptor source : external.children(TID_SOURCE))
            if (source.hasValue(VID_ABS_RATE) && recordTableHasCanId(source))
                addCanChannel(source, index);
    }
}

void RecordTableBuilder::addCanFramesAndChannels()
{
    CanBusMessages frames;
    uint32_t channelIndex = 0;
    const SetupItemAdaptor::ChildRange externals = root_.children(kRecordTableExternalTid);
    for (auto at = externals.begin(); at != externals.end(); ++at) {
        SetupItemAdaptor external = *at;
        // The range stands one past the child it holds.
        const int32_t position = at.position() - 1;
        for (SetupItemAdaptor source : external.children(TID_SOURCE)) {
            if (createLogGauges_)
                source.deleteValue(VID_BYTE_MASK);
            if (!source.hasValue(VID_ABS_RATE))
                continue;
            CanSource record;
            if (readCanSource(record, source) && record.rate != CanSource::kNoRate) {
                if (position == 0 || position == 1) {
                    record.text = recordTableName(source);
                    addCanSourceToMessages(frames[static_cast<size_t>(position)], record);
                }
                continue;
            }
            if (recordTableHasCanId(source))
                addCanChannel(source, channelIndex);
        }
    }

    uint32_t frameIndex = 0;
    for (uint32_t bus = 0; bus < frames.size(); ++bus) {
        for (const CanSource& frame : frames[bus]) {
            const CanByteSpan span = canSignalsByteSpan(frame);
            const uint32_t high = span.count + 15 + 8 * bus;
            const uint32_t number = high * 256 + frameIndex;
            const uint32_t index = frameIndex++;
            if (!list(number, high * 256, high * 256 + 256, frame.rate, frame.text))
                continue;
            if (!createLogGauges_ || frame.signals.empty())
                continue;
            SetupItemAdaptor first = frame.signals.front().item;
            first.setValueT<uint8_t>(VID_LOG_INDEX, static_cast<uint8_t>(index));
            first.setValueT<uint32_t>(VID_BYTE_MASK, span.mask);
            first.setValueT<uint8_t>(VID_ABS_RATE, frame.rate);
            createLogGauge(static_cast<uint16_t>(number), first);
        }
    }
}

void RecordTableBuilder::createLogGauge(uint16_t number, const SetupItemAdaptor& source)
{
    SetupItemAdaptor output;
    for (SetupItemAdaptor candidate : display_.children(TID_OUTPUT)) {
        uint16_t type = 0;
        if (candidate.getValueTP(VID_OUTPUT_TYPE, &type) && type == kRecordTableLoggedOutputType &&
            candidate.reference(1).sameItem(source)) {
            output = candidate;
            break;
        }
    }
    if (!output.isValid())
        return;
    uint8_t enabled = 1;
    if (output.getValueTP(VID_ENABLED, &enabled) && enabled == 0)
        return;
    SetupItemAdaptor gauge(Opalite5::appendItem(screen0_.item(), TID_GAUGE));
    if (!gauge.isValid())
        throw zarn::InternalException(zarn::String(u"RecordTableBuilder: could not add a LOG gauge"));
    gauge.setUtf8(VID_NAME, "LOG");
    gauge.insertValueT<uint16_t>(VID_GAUGE, kRecordTableLogGaugeType);
    gauge.insertValueT<uint8_t>(VID_LOG_INDEX, static_cast<uint8_t>(number & 0xFF));
    gauge.setReference(number, VID_NAME, output);
}

bool RecordTableBuilder::listNumbered(const SetupItemAdaptor& item, uint32_t base, uint32_t end)
{
    // Only a channel with both a period and a number is logged.
    if (!item.hasValue(VID_ABS_RATE) || !item.hasValue(VID_IDNUM))
        return false;
    uint8_t rate = 0;
    uint16_t id = 0;
    item.getValueTP(VID_ABS_RATE, &rate);
    item.getValueTP(VID_IDNUM, &id);
    return list(base + id, base, end, rate, recordTableName(item));
}

void RecordTableBuilder::addIdnumChannels(uint16_t tid, uint16_t base, const SetupItemAdaptor& parent)
{
    for (SetupItemAdaptor child : parent.children(tid))
        listNumbered(child, base, recordTableRangeEnd(base));
}

void RecordTableBuilder::addExternalSources()
{
    for (SetupItemAdaptor external : root_.children(kRecordTableExternalTid))
        addIdnumChannels(TID_SOURCE, kExternalSourceBase, external);
}

void RecordTableBuilder::addMotecSources()
{
    for (SetupItemAdaptor source : display_.children(TID_MOTEC_CAN_SOURCE))
        if (const std::optional<NumberRange> range = numberRange(source))
            listNumbered(source, range->first, range->end);
}

void RecordTableBuilder::addGpsSources()
{
    for (SetupItemAdaptor source : display_.children(TID_UBLOX_GPS_SOURCE))
        if (const std::optional<NumberRange> range = numberRange(source))
            listNumbered(source, range->first, range->end);
}

std::optional<RecordTableBuilder::NumberRange> RecordTableBuilder::numberRange(const SetupItemAdaptor& source) const
{
    const uint16_t tid = source.tid();
    const SetupItemAdaptor parent = source.parent();
    const bool onDisplay = parent.sameItem(display_);
    if (tid == TID_A2D && onDisplay)
        return NumberRange{kAnalogueBase, recordTableRangeEnd(kAnalogueBase)};
    if (tid == TID_SPEED_SSR && onDisplay)
        return NumberRange{kSpeedBase, recordTableRangeEnd(kSpeedBase)};
    if (tid == TID_SOURCE && parent.tid() == kRecordTableExternalTid && parent.parent().sameItem(root_))
        return NumberRange{kExternalSourceBase, recordTableRangeEnd(kExternalSourceBase)};
    if (tid == TID_MOTEC_CAN_SOURCE && onDisplay) {
        uint8_t port = 0;
        source.getValueTP(VID_CAN_PORT, &port);
        // The base depends on the item's port.
        const uint32_t base = port != 0 ? kMotecSecondPortBase : kMotecBase;
        return NumberRange{base, base + 256};
    }
    uint8_t byteLength = 0;
    if (tid == TID_UBLOX_GPS_SOURCE && onDisplay && source.getValueTP(VID_BYTE_LENGTH, &byteLength)) {
        const uint32_t base = (byteLength + 47u) * 256u;
        // The high byte itself must fit the 16-bit number.
        return NumberRange{base, std::min<uint32_t>(base + 256, 0x10000)};
    }
    return std::nullopt;
}

zarn::String RecordTableBuilder::unloggedReason(const SetupItemAdaptor& source) const
{
    const uint16_t tid = source.tid();
    const zarn::String name = zarn::fromUtf8(recordTableName(source));
    if ((tid == TID_MOTEC_CAN_SOURCE && !displayType_.hasMotecCAN) ||
        (tid == TID_UBLOX_GPS_SOURCE && !displayType_.hasUbloxGPS))
        return zarn::translate(u"The display does not log inputs of the kind of \"%0\".").arg(name).str();
    // A CAN channel or frame is numbered by its place among the logged ones.
    if (tid == TID_SOURCE && source.parent().tid() == kRecordTableExternalTid && recordTableHasCanId(source))
        return {};
    const std::optional<NumberRange> range = numberRange(source);
    if (!range) {
        if (tid == TID_UBLOX_GPS_SOURCE && source.parent().sameItem(display_))
            return zarn::translate(u"The input \"%0\" has no value size, which the logger needs.").arg(name).str();
        return zarn::translate(u"The logger records the display's analogue and speed inputs and the inputs of "
                               u"the devices on its CAN bus, not \"%0\".")
            .arg(name)
            .str();
    }
    uint16_t id = 0;
    if (!source.getValueTP(VID_IDNUM, &id))
        return zarn::translate(u"The input \"%0\" has no input number, which the logger needs.").arg(name).str();
    const uint32_t number = range->first + id;
    if (number >= range->end)
        return zarn::translate(u"The input \"%0\" has the number %1; the logger takes inputs numbered 0 to %2.")
            .arg(name)
            .arg(id)
            .arg(range->end - range->first - 1)
            .str();
    return {};
}

void RecordTableBuilder::buildSchedule()
{
    int lo = -1;
    int hi = -1;
    for (int index = 0; index < kPeriodCount; ++index) {
        if (records_[static_cast<size_t>(index)].empty())
            continue;
        if (lo < 0)
            lo = index;
        hi = index;
    }
    const auto listed = [&](int index) { return !records_[static_cast<size_t>(index)].empty(); };
    if (lo < 0) {
        lo = hi = 0;
        basePeriod_ = 1;
    } else {
        basePeriod_ = kPeriodMs[0];
        for (int candidate = lo; candidate >= 0; --candidate) {
            const uint16_t period = kPeriodMs[static_cast<size_t>(candidate)];
            bool dividesAll = true;
            for (int index = lo; index <= hi; ++index)
                if (listed(index) && kPeriodMs[static_cast<size_t>(index)] % period != 0)
                    dividesAll = false;
            if (dividesAll) {
                basePeriod_ = period;
                break;
            }
        }
    }

    uint32_t slots = kPeriodMs[static_cast<size_t>(hi)] / basePeriod_;
    const auto fitsSlots = [&] {
        for (int index = lo; index < kPeriodCount; ++index)
            if (listed(index) && slots % (kPeriodMs[static_cast<size_t>(index)] / basePeriod_) != 0)
                return false;
        return true;
    };
    while (!fitsSlots() && hi < kPeriodCount - 1) {
        ++hi;
        slots = kPeriodMs[static_cast<size_t>(hi)] / basePeriod_;
    }

    schedule_.clear();
    for (uint32_t slot = 0; slot < slots; ++slot) {
        const uint32_t time = slot * basePeriod_;
        for (int index = lo; index <= hi; ++index) {
            if (time % kPeriodMs[static_cast<size_t>(index)] != 0)
                continue;
            const auto& records = records_[static_cast<size_t>(index)];
            schedule_.insert(schedule_.end(), records.begin(), records.end());
        }
        schedule_.push_back(kSlotEnd);
    }
    schedule_.push_back(kScheduleEnd);

    SetupItemAdaptor logger = screen0_.findGaugeByName("LOGGER");
    if (!logger.isValid())
        return;
    std::vector<uint8_t> bytes;
    bytes.reserve(schedule_.size() * 2);
    for (uint16_t word : schedule_) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    logger.insertData(static_cast<uint32_t>(bytes.size()), bytes.data());
    logger.setValueT<uint16_t>(VID_MILLISECS, basePeriod_);
}

void RecordTableBuilder::build(bool logCanFrames)
{
    clearLogGauges();
    if (logCanFrames)
        addCanFramesAndChannels();
    else
        addCanChannels();
    addExternalSources();
    addIdnumChannels(TID_A2D, kAnalogueBase, display_);
    addIdnumChannels(TID_SPEED_SSR, kSpeedBase, display_);
    if (displayType_.hasMotecCAN)
        addMotecSources();
    if (logCanFrames && displayType_.hasUbloxGPS)
        addGpsSources();
    buildSchedule();
}
