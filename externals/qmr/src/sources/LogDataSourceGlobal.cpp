/*
 * Implements a data source with no file behind it: opening installs an empty marker list and
 * builds the channels through the shared base code, reads yield no samples, and saving is refused
 * with a message.
 */
#include "qmr/sources/LogDataSourceGlobal.h"

#include "zarn/base/Format.h"

namespace qmr {

LogDataSourceGlobal::LogDataSourceGlobal(LogDataSourceHost* host) : LogDataSource(host) { setGlobal(true); }

LogDataSourceGlobal::~LogDataSourceGlobal() = default;

bool LogDataSourceGlobal::save(zarn::String* error, const zarn::String&)
{
    if (error != nullptr)
        *error = zarn::translate(u"Cannot save global maths data source").str();
    return false;
}

uint64_t LogDataSourceGlobal::readSamples(uint64_t, RawSampleBlock&, uint64_t& nextIndex)
{
    nextIndex = 0;
    return 0;
}

bool LogDataSourceGlobal::indexAtTime(uint64_t, int64_t, uint64_t& index)
{
    index = 0;
    return false;
}

bool LogDataSourceGlobal::openImpl(const zarn::String&, zarn::String* error, ChannelsStateImpl& state)
{
    if (error != nullptr)
        error->clear();
    // With no markers and a duration of 0, the lap table ends up with a single lap from 0 to 0.
    installMarkers({});
    buildChannels(state);
    state.rebuildIndex();
    rebuildLaps();
    return true;
}

void LogDataSourceGlobal::fileInfo(LogDataInfo& info)
{
    info.channelCount = 0;
    info.mathsCount = 0;
    info.duration = 0;
    info.lapBeaconCode = 255;
    info.flag = 1;
}

} // namespace qmr
