// Reads setups built from the input the way the CAN transmit page reads them:
// every channel and every output item wrapped as a transmit message of each
// port, with all its values and every signal's type, span, scaling, units
// and source. A value of the wrong size is refused with the program's own
// exception; nothing else may happen, and wrapping never writes.
//
// The input is a list of operations: a group item, a message under the setup
// item, a signal under the newest message, a value of any size on the newest
// item, or a reference from the newest item to an earlier one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChannelPartsFuzz.h"
#include "FuzzSupport.h"
#include "Op5SetupBuilder.h"
#include "can/records/CanTransmitMsg.h"
#include "can/records/CanTransmitSignal.h"
#include "channels/model/ChannelPartsFactory.h"
#include "channels/model/UnifiedChannelModel.h"
#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "setup/channels/Channel.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "zarn/base/Exception.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = fuzz::scratchFolder("can-transmit-fuzz");
    return path;
}


constexpr uint16_t kVids[] = {VID_CAN_PORT,  VID_HIDDEN,     VID_CAN_OUTPUT, VID_EXT_CAN_OUTPUT, VID_ABS_RATE,
                              VID_CAN_DLC,   VID_ENABLED,    VID_PROTOCOL_TYPE, VID_CANFD_BRS_ENABLED, VID_BOOL,
                              VID_PREDEFINED, VID_DATA_SPEC, VID_POS,        VID_MULTIPLIER,     VID_OFFSET,
                              VID_UNITS,     VID_NAME};

void builtSetup(const uint8_t* data, size_t size, const std::filesystem::path& path)
{
    fuzz::Op5SetupBuilder build(data, size);
    OP5_ITEM setup = build.setup();
    OP5_ITEM message = nullptr;
    const auto next = [&] { return build.next(); };
    const auto append = [&](OP5_ITEM parent, uint16_t tid) { return build.append(parent, tid); };
    for (int op = next(); op >= 0 && build.made().size() < 64; op = next()) {
        switch (op % 5) {
        case 0:
            OP5_setUtf8(append(setup, next() % 2 ? TID_CAN_OUTPUT_SSR : TID_GROUP), VID_NAME, "CANOUTSSR");
            break;
        case 1:
            message = append(setup, TID_OUTPUT);
            OP5_setUtf8(message, VID_NAME, ("m" + std::to_string(build.position())).c_str());
            break;
        case 2:
            if (message)
                append(message, TID_GROUP);
            break;
        case 3:
            build.writeValue(build.made().empty() ? nullptr : build.made().back(), kVids);
            break;
        case 4:
            build.referNewest();
            break;
        }
    }
    build.save(path);
}

void readSignal(const can::CanTransmitSignal& signal)
{
    fuzz::attempt<zarn::Exception>([&] {
        signal.type();
        signal.typeName();
        signal.bytePosition();
        signal.width();
        signal.lastBytePosition();
        signal.isBigEndian();
        signal.needsScaling();
        signal.unitsText();
        signal.channelText();
        signal.messageDlc();
        signal.messageIsCanFd();
    });
}

void readMessage(const can::CanTransmitMsg& message)
{
    if (message.isEmpty())
        return;
    fuzz::attempt<zarn::Exception>([&] {
        message.name();
        message.isEnabled();
        message.isCanFd();
        message.baudRateSwitch();
        message.waitForAll();
        message.canId();
        message.dlc();
        message.rate();
        message.port();
        message.isPredefined();
        const uint16_t count = message.signalCount();
        for (uint16_t i = 0; i < count; ++i)
            readSignal(can::CanTransmitSignal(message.signalAt(i)));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize < 1)
        return 0;
    fuzz::installChannelParts();
    const std::filesystem::path path = folder() / "input.vx24.zvs";
    builtSetup(input, inputSize, path);
    std::shared_ptr<SetupModel> model;
    try {
        model = SetupModel::create(zarn::String(path.u16string()));
    } catch (const zarn::Exception&) {
        return 0; // refused with the program's own report
    }
    const uint64_t before = model->changeCount();
    for (int port = 0; port < 3; ++port) {
        if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel()))
            for (size_t row = 0; row < unified->size(); ++row)
                fuzz::attempt<zarn::Exception>(
                    [&] { readMessage(can::CanTransmitMsg::fromChannel(unified->at(row), port)); });
        const zarn::RCPtr<SetupItem> root = model->rootItem();
        for (int i = 0; root && i < root->itemCount(TID_OUTPUT); ++i)
            fuzz::attempt<zarn::Exception>(
                [&] { readMessage(can::CanTransmitMsg::fromItem(root->item(TID_OUTPUT, i), port)); });
    }
    if (model->changeCount() != before)
        fuzz::fail("reading transmit messages wrote to the setup");

    for (size_t i = 0; i < inputSize; ++i) {
        const int n = input[i] * (i % 2 ? 1 : -1) * 3;
        const uint8_t length = can::CanTransmitMsg::canFdLength(n);
        if (length > 64 || (n <= 64 && length < n))
            fuzz::fail("a CAN FD length that does not hold the bytes");
    }
    return 0;
}
