// Reads setups built from the input the way the CAN request page reads them:
// every channel wrapped as a request of each port, and every output item
// wrapped unchecked, with all its values and every cell text of the request
// grid's model. A value of the wrong size is refused with the program's own
// exception; nothing else may happen, wrapping never writes, and a
// respond-to identifier read back encodes to the same identifier.
//
// The input is a list of operations: a group item, a request under the setup
// item, a value of any size on the newest item, or a reference from the
// newest item to an earlier one.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChannelPartsFuzz.h"
#include "FuzzSupport.h"
#include "Op5SetupBuilder.h"
#include "can/records/CanRequestItem.h"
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
    static const std::filesystem::path path = fuzz::scratchFolder("can-request-fuzz");
    return path;
}


constexpr uint16_t kVids[] = {VID_CAN_PORT,     VID_HIDDEN,          VID_CAN_OUTPUT,
                              VID_EXT_CAN_OUTPUT, VID_MILLISECS,     VID_CAN_DLC,
                              VID_RAW_VALUE_64, VID_RESPOND_TO_CAN_CODE, VID_RESPOND_TO_EXT_CAN_CODE,
                              VID_NAME};

void builtSetup(const uint8_t* data, size_t size, const std::filesystem::path& path)
{
    fuzz::Op5SetupBuilder build(data, size);
    OP5_ITEM setup = build.setup();
    const auto next = [&] { return build.next(); };
    const auto append = [&](OP5_ITEM parent, uint16_t tid) { return build.append(parent, tid); };
    for (int op = next(); op >= 0 && build.made().size() < 64; op = next()) {
        switch (op % 4) {
        case 0: {
            const int kind = next() % 3;
            const uint16_t tid = kind == 0 ? TID_CAN_TX_WAKEUP : kind == 1 ? TID_CAN_OUTPUT_SSR : TID_CONNECTION;
            OP5_setUtf8(append(setup, tid), VID_NAME, "CANTXWAKEUP");
            break;
        }
        case 1:
            OP5_setUtf8(append(setup, TID_OUTPUT), VID_NAME, ("r" + std::to_string(build.position())).c_str());
            break;
        case 2:
            build.writeValue(build.made().empty() ? nullptr : build.made().back(), kVids);
            break;
        case 3:
            build.referNewest();
            break;
        }
    }
    build.save(path);
}

void readRequest(const can::CanRequestItem& request)
{
    if (request.isEmpty())
        return;
    fuzz::attempt<zarn::Exception>([&] {
        request.name();
        request.canId();
        request.readItemCanDlc();
        request.readItemRawValue64();
        for (int i = -1; i <= 8; ++i) {
            request.rawValueByte(i);
            request.byteInLength(i);
        }
        request.interval();
        request.port();
        if (request.hasRespondToId()) {
            const zarn::CanId id = request.respondToId();
            const bool extended = (id & zarn::kCanIdExtended) != 0;
            const zarn::CanId again =
                extended ? can::CanRequestItem::decodeRespondToExtended(can::CanRequestItem::encodeRespondToExtended(id))
                         : can::CanRequestItem::decodeRespondTo(can::CanRequestItem::encodeRespondTo(id));
            if (again != id)
                fuzz::fail("a respond-to identifier that does not encode back to itself");
        }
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
                    [&] { readRequest(can::CanRequestItem::fromChannel(unified->at(row), port)); });
    }
    const zarn::RCPtr<SetupItem> root = model->rootItem();
    for (int i = 0; root && i < root->itemCount(TID_OUTPUT); ++i) {
        fuzz::attempt<zarn::Exception>([&] {
            const zarn::RCPtr<SetupItem> item = root->item(TID_OUTPUT, i);
            can::CanRequestItem::isRequestItem(item.get());
            readRequest(can::CanRequestItem::fromItem(item));
        });
    }
    for (int i = 0; root && i < root->itemCount(TID_CONNECTION); ++i)
        fuzz::attempt<zarn::Exception>([&] { can::CanRequestItem::transmitDelay(root->item(TID_CONNECTION, i).get()); });
    if (model->changeCount() != before)
        fuzz::fail("reading requests wrote to the setup");
    return 0;
}
