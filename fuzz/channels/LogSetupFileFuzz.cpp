// Opens arbitrary data-store images as log-setup files and applies the
// accepted ones onto a fixed list of channels: sources, a scalar and maths
// channel over them, and two channels that read each other. A refused image
// is one of the program's exceptions and changes no rate; an applied one
// leaves every rate a named code or not logged; the list saved again opens
// and reads back one output per logged channel, or is refused when nothing
// logs.
//
// The first byte picks the image: the rest as it is (even) or with a store
// header and valid checksums (odd, see Op5Image.h).

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "channels/logger/LogRates.h"
#include "channels/logger/LogSetupFile.h"
#include "channels/logger/LoggerChannel.h"
#include "channels/model/ChannelPartsFactory.h"
#include "channels/model/UnifiedChannelModel.h"
#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "setup/channels/Channel.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"

namespace {

OP5_ITEM appendNamed(OP5_ITEM parent, uint16_t tid, const char* name)
{
    OP5_appendItems(parent, tid, 1);
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    OP5_setUtf8(item, VID_NAME, name);
    return item;
}

// An output over a conversion of the TID reading the inputs from reference 1 on.
OP5_ITEM derived(OP5_ITEM setup, const char* name, uint16_t tid, const std::vector<OP5_ITEM>& inputs)
{
    OP5_ITEM conversion = appendNamed(setup, tid, (std::string(name) + " conversion").c_str());
    OP5_ITEM output = appendNamed(setup, TID_OUTPUT, name);
    OP5_createReference(output, 65, VID_NAME, conversion);
    uint16_t ref = 1;
    for (OP5_ITEM input : inputs)
        OP5_createReference(output, ref++, VID_NAME, input);
    return output;
}

struct LogSetupFuzzSetup {
    channels::ChannelPartsFactory factory;
    std::shared_ptr<SetupModel> setup;
    std::vector<channels::LoggerChannel> list;

    LogSetupFuzzSetup()
    {
        setupparts::SetupPartsFactory::install(&factory);
        const std::string path = (fuzz::scratchFolder("log-setup-fuzz") / "fixture.vx34.zvs").string();
        {
            Opalite5::Session session;
            OP5_appendItems(session.root(), 23, 1);
            OP5_ITEM setupItem = OP5_getItem(session.root(), 23, 0);
            OP5_ITEM an1 = appendNamed(setupItem, TID_SOURCE, "AN1");
            OP5_ITEM an2 = appendNamed(setupItem, TID_SOURCE, "AN2");
            const uint8_t rate = 3;
            OP5_setValue(an1, VID_ABS_RATE, &rate, sizeof rate);
            derived(setupItem, "Speed", TID_SCALAR, {an1});
            derived(setupItem, "Sum", TID_MATHS, {an1, an2});
            OP5_ITEM loopA = derived(setupItem, "Loop A", TID_SCALAR, {});
            OP5_ITEM loopB = derived(setupItem, "Loop B", TID_SCALAR, {loopA});
            OP5_createReference(loopA, 1, VID_NAME, loopB);
            if (session.saveToFile(zarn::fromUtf8(path)) != 0)
                fuzz::fail("the fixture setup cannot be saved");
        }
        setup = SetupModel::create(zarn::fromUtf8(path));
        auto* model = setup ? dynamic_cast<channels::UnifiedChannelModel*>(&setup->channelModel()) : nullptr;
        if (model == nullptr)
            fuzz::fail("the fixture setup has no unified channel model");
        for (size_t i = 0; i < model->size(); ++i) {
            channels::LoggerChannel entry =
                channels::LoggerChannel::fromChannel(zarn::GuardedPtr<Channel>(model->at(i)));
            if (!entry.isEmpty())
                list.push_back(entry);
        }
        if (list.size() != 4)
            fuzz::fail("the fixture list is not AN1, AN2, Speed and Sum");
    }
};

LogSetupFuzzSetup& fixture()
{
    static LogSetupFuzzSetup made;
    return made;
}

std::vector<uint8_t> ratesOf(const std::vector<channels::LoggerChannel>& list)
{
    std::vector<uint8_t> rates;
    for (const channels::LoggerChannel& entry : list)
        rates.push_back(entry.rate());
    return rates;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    // The mode byte and at least one byte of image.
    if (inputSize < 2)
        return 0;
    LogSetupFuzzSetup& f = fixture();
    const std::vector<uint8_t> image = fuzz::op5ImageOfInput(input, inputSize);
    const std::vector<uint8_t> before = ratesOf(f.list);

    Opalite5::Session session;
    try {
        session = channels::openLogSetupImage(image.data(), image.size());
    } catch (const zarn::Exception&) {
        if (ratesOf(f.list) != before)
            fuzz::fail("a refused image changed a rate");
        return 0;
    }
    const std::vector<channels::LogSetupEntry> entries = channels::readLogSetupEntries(session);
    if (entries.empty())
        fuzz::fail("a checked image has no outputs to read");
    channels::clearLogRates(f.list);
    const int applied = channels::applyLogSetupFile(session, f.list);
    if (applied < 0 || static_cast<size_t>(applied) > entries.size())
        fuzz::fail("more channels set than the image has outputs");
    size_t logged = 0;
    for (uint8_t rate : ratesOf(f.list)) {
        if (rate != channels::kNotLogged && rate > channels::kLastNamedRate)
            fuzz::fail("an applied rate has no name");
        logged += rate != channels::kNotLogged ? 1 : 0;
    }

    Opalite5::Session saved = channels::makeLogSetupSession(f.list);
    zarn::ByteBuffer bytes;
    if (saved.saveToBuffer(bytes) != 0)
        fuzz::fail("the list cannot be saved again");
    try {
        const Opalite5::Session again = channels::openLogSetupImage(bytes.data(), bytes.size());
        if (channels::readLogSetupEntries(again).size() != logged)
            fuzz::fail("the list saved again holds another number of outputs");
    } catch (const zarn::Exception&) {
        if (logged != 0)
            fuzz::fail("the list saved again is refused though it logs");
    }
    return 0;
}
