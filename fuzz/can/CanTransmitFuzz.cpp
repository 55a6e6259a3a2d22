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

#include "FuzzSupport.h"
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

void installFactory()
{
    static channels::ChannelPartsFactory made;
    static const bool installed = [] {
        setupparts::SetupPartsFactory::install(&made);
        return true;
    }();
    (void)installed;
}

constexpr uint16_t kVids[] = {VID_CAN_PORT,  VID_HIDDEN,     VID_CAN_OUTPUT, VID_EXT_CAN_OUTPUT, VID_ABS_RATE,
                              VID_CAN_DLC,   VID_ENABLED,    VID_PROTOCOL_TYPE, VID_CANFD_BRS_ENABLED, VID_BOOL,
                              VID_PREDEFINED, VID_DATA_SPEC, VID_POS,        VID_MULTIPLIER,     VID_OFFSET,
                              VID_UNITS,     VID_NAME};

void builtSetup(const uint8_t* data, size_t size, const std::filesystem::path& path)
{
    OP5_SESSION session = OP5_newSession();
    OP5_addRefCount(session);
    OP5_ITEM root = OP5_getRoot(session);
    OP5_appendItems(root, 23, 1);
    OP5_ITEM setup = OP5_getItem(root, 23, 0);
    const uint16_t displayType = 8;
    OP5_setValue(setup, VID_DISPLAY_TYPE, &displayType, sizeof displayType);
    std::vector<OP5_ITEM> made;
    OP5_ITEM message = nullptr;
    size_t at = 0;
    const auto next = [&]() -> int { return at < size ? data[at++] : -1; };
    const auto append = [&](OP5_ITEM parent, uint16_t tid) {
        OP5_appendItems(parent, tid, 1);
        OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
        made.push_back(item);
        return item;
    };
    for (int op = next(); op >= 0 && made.size() < 64; op = next()) {
        switch (op % 5) {
        case 0:
            OP5_setUtf8(append(setup, next() % 2 ? TID_CAN_OUTPUT_SSR : TID_GROUP), VID_NAME, "CANOUTSSR");
            break;
        case 1:
            message = append(setup, TID_OUTPUT);
            OP5_setUtf8(message, VID_NAME, ("m" + std::to_string(at)).c_str());
            break;
        case 2:
            if (message)
                append(message, TID_GROUP);
            break;
        case 3: {
            const int vid = next();
            const int length = next();
            if (vid < 0 || length < 0 || made.empty())
                break;
            std::vector<uint8_t> bytes;
            for (int i = 0; i < length % 12; ++i)
                bytes.push_back(static_cast<uint8_t>(std::max(next(), 0)));
            OP5_setValue(made.back(), kVids[static_cast<size_t>(vid) % std::size(kVids)], bytes.data(),
                         static_cast<uint32_t>(bytes.size()));
            break;
        }
        case 4: {
            const int rid = next();
            const int target = next();
            if (rid < 0 || target < 0 || made.empty())
                break;
            OP5_createReference(made.back(), rid % 2 ? 65 : 1, VID_NAME, made[static_cast<size_t>(target) % made.size()]);
            break;
        }
        }
    }
    const std::u16string wide = path.u16string();
    OP5_PARAMS save{OP5_KIND_PATH, 0, 0, reinterpret_cast<uintptr_t>(wide.c_str())};
    OP5_save(session, &save);
    OP5_remRefCount(session);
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
    installFactory();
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
