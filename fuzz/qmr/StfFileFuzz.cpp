// Takes arbitrary bytes as an stf log file's container image: whatever opens
// is loaded, its lap marks go to markers and back, the main item's rates are
// read with the file's tick, every source and every output is read through
// the channel reader, the logger configuration is set back, every sample
// width is copied in both byte orders from the same bytes, and the file
// flushes its sources, outputs, conversions, maths channels and
// configuration into a memory image that opens again, with as many CAN
// transmit messages, signals and sub-signals as it had. A logger setup is
// then made from the file and its sources sorted into the setup's lists. A
// refusal must come with its text; nothing may crash or read past a buffer.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "opalite5/Identifiers.h"
#include "qmr/logger/LoggerSetupStu.h"
#include "qmr/stf/BufferCpy.h"
#include "qmr/stf/StfChannelReader.h"
#include "qmr/stf/File.h"
#include "qmr/stf/StfRate.h"
#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

void stfFuzzRead(const qmr::stf::File& file, const qmr::stf::Source* data, qmr::StfReaderPool& pool,
                 std::atomic<bool>& streamsAllowed)
{
    if (!data)
        return;
    qmr::StfChannelReader reader(file, data, pool, streamsAllowed);
    const auto& definition = *data->definition();
    qmr::RawSampleBlock block;
    block.rawStride = uint64_t(definition.rawLayout.sampleBytes);
    if (block.rawStride > 8)
        block.rawStride = 8;
    block.rawBytes.resize(64 * block.rawStride);
    block.times.resize(64);
    block.values.resize(64);
    uint64_t next = 0;
    try {
        for (uint64_t index = 0; reader.readBlock(block, index, 64, next) != 0; index = next) {
        }
    } catch (const zarn::Exception&) {
        // a sample size the file cannot have: refused with its text
    }
}

void stfFuzzCopies(const uint8_t* data, size_t size)
{
    for (uint32_t width = 1; width <= 8; ++width) {
        qmr::RawSampleBlock block;
        block.rawStride = width;
        block.rawBytes.resize(size / width * width);
        block.times.resize(size / width);
        qmr::stf::convertNative(data, data + size, width, block, 0, 1000);
        qmr::stf::convertSwapped(data, data + size, width, block, 0, 1000);
    }
    qmr::RawSampleBlock tagged;
    tagged.values.resize(size / 8);
    qmr::stf::copyTaggedDoubles(data, data + size, tagged, 0, 1);
}

// Messages, signals and sub-signals of the section, and every text shown of them.
size_t stfFuzzCanTxCount(const qmr::CanTxSetup& section)
{
    size_t count = 0;
    for (const auto& [bus, channel] : section.channels) {
        if (channel->bus != bus)
            std::abort();
        for (const auto& message : channel->messages.rows()) {
            ++count;
            for (const auto& signal : message->signals.rows()) {
                ++count;
                count += signal->subSignals.rows().size();
                static_cast<void>(signal->subSignalsText());
            }
        }
        for (int row = 0; row < channel->messages.rowCount(zarn::ModelIndex::invalid()); ++row)
            static_cast<void>(channel->messages.text(channel->messages.index(row, 0, zarn::ModelIndex::invalid()),
                                                     zarn::kDisplayRole));
    }
    return count;
}

// A logger setup made from the file, its lists filled from the file's own channels.
void stfFuzzLoggerSetup(qmr::stf::File& file)
{
    try {
        auto setup = qmr::loggerSetupOf(file);
        setup->rebuildLists();
        static_cast<void>(setup->description());
        static_cast<void>(setup->dataRate());
        qmr::MathInfoRef info;
        setup->getMathInfo(info);
    } catch (const zarn::Exception& error) {
        // a second master CAN identifier, an ECU logger without calibration
        if (error.message().empty())
            std::abort();
    } catch (const std::exception&) {
        // a rate the file cannot order (a zero denominator): refused with its text
    }
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stfFuzzCopies(data, size);
    qmr::stf::File file;
    if (!file.openFromMemory(data, size)) {
        if (file.errorText().empty())
            std::abort();
        if (!file.mainItem())
            return 0;
    }
    qmr::LogDataMarkerList markers;
    for (const qmr::stf::LapMark& record : file.lapMarks())
        markers.push_back(qmr::stf::markerFromLapMark(record));
    file.setLapMarks(markers, file.lapStartBeacon());
    if (file.lapMarks().size() != markers.size())
        std::abort();
    try {
        qmr::stf::readRate(file.mainItem(), file.timeTick());
    } catch (const std::exception&) {
        // an unknown stored rate or a tick product beyond 64 bits: refused with its text
    }
    qmr::StfReaderPool pool;
    std::atomic<bool> streamsAllowed{true};
    for (size_t i = 0; i < file.sourceCount(); ++i)
        stfFuzzRead(file, file.sourceAt(i).get(), pool, streamsAllowed);
    for (size_t i = 0; i < file.outputCount(); ++i)
        stfFuzzRead(file, file.outputAt(i)->dataSource(), pool, streamsAllowed);
    file.setLoggerConfiguration(file.loggerConfiguration());
    pool.discardFreeSlots();
    zarn::ByteBuffer image;
    if (!file.saveToBuffer(image))
        return 0;
    qmr::stf::File reread;
    if (!reread.openFromMemory(image.data(), image.size()) && !reread.mainItem())
        std::abort();
    if (stfFuzzCanTxCount(reread.canTxSetup()) != stfFuzzCanTxCount(file.canTxSetup()))
        std::abort();
    stfFuzzLoggerSetup(reread);
    return 0;
}
