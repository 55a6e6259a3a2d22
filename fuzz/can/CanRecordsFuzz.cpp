// Reads arbitrary store images as setups the way the CAN page reads them:
// every port's settings and its M800 data set, and every channel as a
// receive signal with its layout, identifier, multiplexing and initial
// value. Then the rest of the input is read as a typed data rate, which
// gives a rate or a reason, never both. A store with values of the wrong
// size is refused with the program's own exception; nothing else may happen.
//
// The first byte picks the mode: bit 1 set, a setup of display type 8 is
// built from the rest (ports and CAN sources with raw values, so that runs
// reach the readers from a tiny seed); otherwise the rest is a store image,
// as it is (even) or with a store header and valid checksums (odd).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChannelPartsFuzz.h"
#include "FuzzSupport.h"
#include "Op5SetupBuilder.h"
#include "Op5Image.h"
#include "can/import/MotecM800.h"
#include "can/records/CanPortSettings.h"
#include "can/records/CanSetupSignal.h"
#include "channels/model/ChannelPartsFactory.h"
#include "channels/model/UnifiedChannelModel.h"
#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "setup/channels/Channel.h"
#include "setup/document/SetupModel.h"
#include "zarn/base/Exception.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = fuzz::scratchFolder("can-records-fuzz");
    return path;
}


// The values the readers take, written with any size the input says.
constexpr uint16_t kVids[] = {VID_CAN_OUTPUT,        VID_EXT_CAN_CODE,      VID_CANMASK,           VID_CAN_DATA_TYPE,
                              VID_BOOL,              VID_CONNECTION,        VID_CANFD_DATA_BIT_RATE, VID_CAN_STATUS_TX_ID,
                              VID_CAN_LOAD_ENABLED,  VID_CAN_DBC_START_BIT, VID_CAN_DBC_LENGTH,    VID_CAN_DBC_DATA_TYPE,
                              VID_CAN_DBC_MULTIPLEXOR, VID_CAN_DBC_MULTIPLEX_INDEX, VID_INITIAL_VALUE_DOUBLE,
                              VID_MULTIPLIER,        VID_OFFSET,            VID_NAME};

void builtSetup(const uint8_t* data, size_t size, const std::filesystem::path& path)
{
    fuzz::Op5SetupBuilder build(data, size);
    OP5_ITEM setup = build.setup();
    OP5_ITEM target = setup;
    const auto next = [&] { return build.next(); };
    for (int op = next(); op >= 0; op = next()) {
        switch (op % 3) {
        case 0: // a new port or CAN source
            target = build.appendChild(setup, next() % 2 ? TID_CONNECTION : TID_SOURCE);
            break;
        case 1: // a value of any size on it
            build.writeValue(target, kVids);
            break;
        case 2: { // an output on the newest source
            if (target == setup)
                break;
            OP5_ITEM output = build.appendChild(setup, TID_OUTPUT);
            OP5_setUtf8(output, VID_NAME, ("o" + std::to_string(build.position())).c_str());
            OP5_createReference(output, 1, VID_NAME, target);
            break;
        }
        }
    }
    build.save(path);
}

void readSignal(Channel& channel)
{
    fuzz::attempt<zarn::Exception>([&] {
        const can::CanSetupSignal signal(channel);
        if (signal.isEmpty())
            return;
        signal.name();
        signal.canId();
        signal.isCanFd();
        signal.byteOrder();
        signal.dataType();
        signal.bitLength();
        signal.bitOffset();
        signal.dbcStartBit();
        signal.multiplier();
        signal.offset();
        signal.multiplexMode();
        signal.multiplexIndex();
        signal.multiplexText();
        signal.lacksMultiplexorPosition();
        signal.initialValueText();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize < 2)
        return 0;
    fuzz::installChannelParts();
    const std::filesystem::path path = folder() / "input.vx24.zvs";
    if (input[0] & 2) {
        builtSetup(input + 1, inputSize - 1, path);
    } else {
        std::vector<uint8_t> image(input + 1, input + inputSize);
        if (input[0] & 1)
            image = fuzz::op5ImageWithHeader(image.data(), image.size());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    std::shared_ptr<SetupModel> model;
    try {
        model = SetupModel::create(zarn::String(path.u16string()));
    } catch (const zarn::Exception&) {
        return 0; // refused with the program's own report
    }
    fuzz::attempt<zarn::Exception>([&] {
        for (can::CanPortSettings& port : can::CanPortSettings::portsOf(*model)) {
            port.rateCode();
            port.rateText();
            port.dataBitRate();
            port.termination();
            port.statusTxId();
            port.isObdiiMode();
            fuzz::attempt<zarn::Exception>([&] {
                port.m800DataSet();
                port.m800BaseId();
            });
        }
    });
    if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel()))
        for (size_t row = 0; row < unified->size(); ++row)
            if (Channel* channel = unified->at(row))
                readSignal(*channel);

    const std::string typed(reinterpret_cast<const char*>(input + 1), inputSize - 1);
    const can::CanPortSettings::TypedRate rate = can::CanPortSettings::parseDataBitRate(typed);
    if (rate.value.has_value() == !rate.error.empty())
        fuzz::fail("a typed rate gives a value and a reason, or neither");
    return 0;
}
