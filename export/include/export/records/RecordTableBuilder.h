#pragma once
// The logging record table of a setup: every logged channel under its 16-bit
// record number in one of ten lists by logging period, and the slot schedule
// the logger runs. On the export's working copy it also writes its result: a
// hidden "LOG" gauge on screen 0 per logged CAN channel and the schedule in
// the data of the "LOGGER" gauge. The logger tab runs it without gauges.
//
// A number that would leave the range of its kind would collide with another
// kind's numbers: such a channel is left out with a warning in the log.

#include <opalite/SetupItemAdaptor.h>
#include <opalite/CanSource.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "zarn/base/String.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class RecordTableBuilder {
public:
    static constexpr int kPeriodCount = 10;
    // Milliseconds per period index; a rate code above 9 counts as 9.
    static constexpr std::array<uint16_t, kPeriodCount> kPeriodMs{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    static constexpr uint16_t kSlotEnd = 0x00FF;
    static constexpr uint16_t kScheduleEnd = 0xFFFF;

    // Record number bases.
    static constexpr uint16_t kAnalogueBase = 256;
    static constexpr uint16_t kSpeedBase = 512;
    static constexpr uint16_t kCanChannelBase = 768;
    static constexpr uint16_t kExternalSourceBase = 1280;
    static constexpr uint16_t kMotecBase = 2048;
    static constexpr uint16_t kMotecSecondPortBase = 2304;

    // Finds the display item and screen 0 under the root; zarn::Exception
    // "Could not find display node in setup" or "Could not find screen 0 in setup".
    explicit RecordTableBuilder(const SetupItemAdaptor& root);

    // True after construction; off for the logger tab's read-only run.
    bool createLogGauges() const { return createLogGauges_; }
    void setCreateLogGauges(bool create) { createLogGauges_ = create; }

    // The steps, in the order the export runs them (build() below).
    void clearLogGauges();
    void addCanChannels();
    void addCanFramesAndChannels();
    void addExternalSources();
    void addIdnumChannels(uint16_t tid, uint16_t base, const SetupItemAdaptor& parent);
    void addMotecSources();
    void addGpsSources();
    void buildSchedule();

    // The export's sequence: with logCanFrames the CAN frames of buses 0 and 1
    // are logged whole (and u-blox GPS sources), else each CAN channel alone.
    void build(bool logCanFrames);

    // Record numbers per period index, in listing order.
    const std::array<std::vector<uint16_t>, kPeriodCount>& records() const { return records_; }
    const std::map<uint16_t, std::string>& channelNames() const { return names_; }
    const std::map<uint16_t, uint8_t>& periodIndexes() const { return periods_; }
    const std::vector<uint16_t>& schedule() const { return schedule_; }
    uint16_t basePeriod() const { return basePeriod_; }
    const DisplayTypeInfo& displayType() const { return displayType_; }

    const SetupItemAdaptor& root() const { return root_; }
    const SetupItemAdaptor& displayItem() const { return display_; }
    const SetupItemAdaptor& screen0() const { return screen0_; }

    // Why a rate on the source item (under the root the builder reads) would
    // not bring it into the table; empty when it would. The logger tab offers
    // no rate for a channel whose sources give a reason.
    zarn::String unloggedReason(const SetupItemAdaptor& source) const;

    // The period index of a rate code.
    static uint8_t periodIndex(uint8_t rate) { return rate > 9 ? 9 : rate; }

private:
    // Lists a record unless its number left its kind's range [first, end).
    bool list(uint32_t number, uint32_t first, uint32_t end, uint8_t rate, const std::string& name);
    // The item's VID_IDNUM above base, when it has a period and a number.
    bool listNumbered(const SetupItemAdaptor& item, uint32_t base, uint32_t end);
    // The numbers [first, end) of a source numbered by its VID_IDNUM; none
    // for a source of another kind or place.
    struct NumberRange {
        uint32_t first = 0;
        uint32_t end = 0;
    };
    std::optional<NumberRange> numberRange(const SetupItemAdaptor& source) const;
    void createLogGauge(uint16_t number, const SetupItemAdaptor& source);
    void addCanChannel(SetupItemAdaptor& source, uint32_t& index);

    SetupItemAdaptor root_;
    SetupItemAdaptor display_;
    SetupItemAdaptor screen0_;
    std::array<std::vector<uint16_t>, kPeriodCount> records_;
    bool createLogGauges_ = true;
    std::map<uint16_t, std::string> names_;
    std::map<uint16_t, uint8_t> periods_;
    std::vector<uint16_t> schedule_;
    uint16_t basePeriod_ = 1;
    DisplayTypeInfo displayType_;
};
