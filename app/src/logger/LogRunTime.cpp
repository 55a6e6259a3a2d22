/*
 * Turns a set of log records into a byte rate, and the rate into a run time and a label text. The
 * setup overload of logDataRate fills the export's record table and passes its period lists to the
 * summing overload; logRunTimeText takes the resulting rate. A rate of 0 stands for no estimate
 * along the whole path.
 */
#include "logger/LogRunTime.h"

#include <export/records/RecordTableBuilder.h>

#include <opalite/SetupItemAdaptor.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace vantic::logger {

uint32_t logRecordSize(uint16_t record) noexcept
{
    if ((record & 0x3000) == 0)
        return 2;
    // Bits 8 to 10 hold the width less one: 0x1300 gives 3 + 1 = 4 bytes.
    return ((record >> 8) & 7u) + 1;
}

uint32_t logDataRate(const std::array<std::vector<uint16_t>, 10>& records) noexcept
{
    // Wraps as the logger's own 32-bit sum does; logRunTime reads a wrapped
    // sum as no rate.
    uint32_t rate = 0;
    for (size_t period = 0; period < records.size(); ++period) {
        uint32_t bytes = 0;
        for (const uint16_t record : records[period])
            bytes += logRecordSize(record);
        // Two plain records at a period of 1 ms add 1000 * 4 = 4000 bytes per second.
        rate += (1000u / RecordTableBuilder::kPeriodMs[period]) * bytes;
    }
    return rate;
}

uint32_t logDataRate(const SetupModel& setup)
{
    try {
        RecordTableBuilder builder{SetupItemAdaptor(setup.storeRoot())};
        // The export's steps up to its schedule, which it writes into the
        // logger item: the estimate only reads.
        builder.setCreateLogGauges(false);
        builder.addCanFramesAndChannels();
        builder.addExternalSources();
        builder.addIdnumChannels(TID_A2D, RecordTableBuilder::kAnalogueBase, builder.displayItem());
        builder.addIdnumChannels(TID_SPEED_SSR, RecordTableBuilder::kSpeedBase, builder.displayItem());
        if (builder.displayType().hasMotecCAN)
            builder.addMotecSources();
        if (builder.displayType().hasUbloxGPS)
            builder.addGpsSources();
        return logDataRate(builder.records());
    } catch (const zarn::Exception& error) {
        zarn::logging::warning("Logger run time: ", error.message());
        return 0;
    }
}

LogRunTime logRunTime(uint32_t bytesPerSecond) noexcept
{
    LogRunTime time;
    // The signed reading rejects 0, which would divide by zero below, and sums from 2^31 up.
    if (static_cast<int32_t>(bytesPerSecond) <= 0)
        return time;
    // At 2000 bytes per second this is 104857 whole seconds: 1 day, 5 hours, 7 minutes and 37
    // seconds.
    const uint32_t total = kLogMemoryBytes / bytesPerSecond;
    time.days = total / 86'400;
    time.hours = total % 86'400 / 3'600;
    time.minutes = total % 3'600 / 60;
    time.seconds = total % 60;
    return time;
}

zarn::String logRunTimeText(uint32_t bytesPerSecond)
{
    const LogRunTime time = logRunTime(bytesPerSecond);
    const double kilobytes = static_cast<int32_t>(bytesPerSecond) > 0 ? bytesPerSecond / 1024.0 : 0.0;
    return zarn::translate(u"Run time: %0d:%1h:%2m:%3s  -  Log Rate: %4kBytes/s")
        .arg(time.days)
        .arg(time.hours)
        .arg(time.minutes)
        .arg(time.seconds)
        .argDoubleFormat(kilobytes, 'f', 2)
        .str();
}

} // namespace vantic::logger
