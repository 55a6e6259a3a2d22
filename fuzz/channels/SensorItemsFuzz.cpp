// Reads arbitrary store images as setups the way the channel pages read a
// channel's conversion: the value scaling of every channel's sensor (with its
// table or bit strings, both ways), the bit-string reader, a case channel's
// rows and a channel's inputs. A store with values of the wrong size is
// refused with the program's own exception; nothing else may happen.
//
// The first byte picks the mode: bit 1 set, a setup is built from the rest
// (one channel per chunk: a conversion kind, raw values and child items, so
// that runs reach the readers from a tiny seed); otherwise the rest is a
// store image, as it is (even) or with a store header and valid checksums
// (odd, see Op5Image.h).
// The readers change nothing; a text item's number, priority or mode stored
// at the wrong width throws InternalException, which the page reports.

#include <cmath>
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
#include "channels/model/BitStringModel.h"
#include "channels/model/CaseChannelModel.h"
#include "channels/model/ChannelInputSourcesModel.h"
#include "channels/model/ChannelPartsFactory.h"
#include "channels/model/UnifiedChannelModel.h"
#include "opalite5/Identifiers.h"
#include "opalite5/op5.h"
#include "setup/channels/Channel.h"
#include "setup/channels/ChannelScaling.h"
#include "setup/channels/SetupChannel.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "setup/sensors/SensorProperties.h"
#include "zarn/base/Exception.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = fuzz::scratchFolder("sensor-items-fuzz");
    return path;
}


// The conversion kinds the pages read, and the values they read.
constexpr uint16_t kKinds[] = {TID_SCALAR, TID_FUNCTION, TID_BIT_STRING, TID_CASE, TID_ON_CHANGE, TID_MATHS,
                               TID_BITMASK, TID_COMSTR};
constexpr uint16_t kVids[] = {VID_GAIN, VID_SIGNED, VID_MULTIPLIER, VID_OFFSET, VID_RECIPROCAL, VID_INTERPOLATE,
                              VID_KEY_ID, VID_PRIORITY, VID_BITMASK, VID_LONG_BITMASK, VID_BITMASK_64,
                              VID_VARSTR, VID_FTI_DOUBLE, VID_FTO_DOUBLE, VID_DOUBLE, VID_COUNT};

// A setup of display type 8 with one output channel per chunk: a kind byte,
// then (vid index, size, bytes) values on the sensor, a child item of the
// sensor's group or of the channel's, or a reference to an earlier channel.
void builtSetup(const uint8_t* data, size_t size, const std::filesystem::path& path)
{
    fuzz::Op5SetupBuilder build(data, size);
    OP5_ITEM setup = build.setup();
    std::vector<OP5_ITEM> outputs;
    OP5_ITEM target = nullptr;
    const auto next = [&] { return build.next(); };
    for (int op = next(); op >= 0; op = next()) {
        switch (op % 5) {
        case 0: { // a channel with a sensor of a kind
            const int kind = next();
            const uint16_t tid = kKinds[static_cast<size_t>(kind < 0 ? 0 : kind) % std::size(kKinds)];
            OP5_ITEM sensor = build.appendChild(setup, tid);
            const std::string name = "s" + std::to_string(outputs.size());
            OP5_setUtf8(sensor, VID_NAME, name.c_str());
            OP5_ITEM output = build.appendChild(setup, TID_OUTPUT);
            OP5_setUtf8(output, VID_NAME, ("c" + std::to_string(outputs.size())).c_str());
            OP5_createReference(output, 65, VID_NAME, sensor);
            outputs.push_back(output);
            target = sensor;
            break;
        }
        case 1: // a value of any size on the current item
            build.writeValue(target, kVids);
            break;
        case 2: // a child item of the sensor (a text item, a table point, a token)
        case 3: { // or of the channel (a case row)
            if (outputs.empty())
                break;
            OP5_ITEM parent = op % 5 == 2 ? (target ? target : outputs.back()) : outputs.back();
            const uint16_t tid = next() % 2 ? TID_GROUP : TID_FT_IOPAIR;
            target = build.appendChild(parent, tid);
            break;
        }
        case 4: { // a reference of the newest channel to an earlier one
            const int id = next();
            const int other = next();
            if (outputs.size() < 2 || id < 0 || other < 0)
                break;
            OP5_createReference(outputs.back(), static_cast<uint16_t>(id % 70), VID_NAME,
                                outputs[static_cast<size_t>(other) % outputs.size()]);
            break;
        }
        }
    }
    build.save(path);
}

void readScaling(const zarn::RCPtr<SetupItem>& sensor)
{
    ChannelScaling scaling;
    scaling.load(sensor);
    for (double x : {0.0, 1.0, -1.0, 255.0, 65535.0, 1e9, -0.5}) {
        const double y = scaling.toOutput(x);
        scaling.toInput(y);
        scaling.apply(x);
        if (std::isnan(x) != std::isnan(scaling.rawValue(x)))
            fuzz::fail("the raw value of a number is not a number");
    }
}

void readChannel(Channel& channel)
{
    const zarn::RCPtr<SetupItem> sensor = channel.sensor();
    fuzz::attempt<zarn::Exception>([&] { readScaling(sensor); });
    if (sensor && sensor->tid() == TID_BIT_STRING) {
        fuzz::attempt<zarn::Exception>([&] {
            BitStringSet set;
            BitStringSensorProperties::loadFromStore(set, *sensor);
            // Every value found names an item's text.
            for (const uint64_t value : {0ull, 1ull, 0xFFull, ~0ull}) {
                const zarn::String* text = set.find(value);
                bool named = text == nullptr;
                for (const BitStringSet::Item& item : set.byPriority)
                    named = named || &item.text == text;
                if (!named)
                    fuzz::fail("a bit-string lookup names no item");
            }
            set.isMaskOrderConsistent();
            if (set.byPriority.size() != set.items.size())
                fuzz::fail("sorting lost or made bit-string items");
        });
        fuzz::attempt<zarn::Exception>([&] {
            channels::BitStringModel rows;
            rows.setSensor(sensor);
            const int count = rows.rowCount(zarn::ModelIndex());
            if (count != rows.itemCount() + 1)
                fuzz::fail("the text rows are not the items and one blank row");
            channels::BitStringModel::matchOnValue(sensor);
            channels::BitStringModel::isValueOrdered(sensor);
            for (int row = 0; row < count; ++row) {
                const zarn::RCPtr<SetupItem> handle = rows.rowItem(row);
                channels::BitStringModel::readItemBitmask(handle);
                channels::BitStringModel::readItemPriority(handle);
                channels::BitStringModel::itemText(handle);
            }
        });
    }
    const zarn::GuardedPtr<SetupChannel> part = channel.primaryChannel();
    fuzz::attempt<zarn::Exception>([&] {
        channels::CaseChannelModel rows;
        rows.setChannel(part);
        for (int row = 0; row < rows.rowCount(zarn::ModelIndex()); ++row)
            for (int column = 0; column < 2; ++column)
                rows.text(zarn::ModelIndex(row, column), 0);
    });
    fuzz::attempt<zarn::Exception>([&] {
        channels::ChannelInputSourcesModel inputs;
        inputs.setChannel(zarn::GuardedPtr<Channel>(part.get()));
        if (inputs.rowCount(zarn::ModelIndex()) > 64)
            fuzz::fail("more than 64 input rows");
        for (int row = 0; row < inputs.rowCount(zarn::ModelIndex()); ++row)
            inputs.text(zarn::ModelIndex(row, 0), 0);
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
    auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
    if (unified == nullptr)
        fuzz::fail("the setup has no unified channel model");
    for (size_t row = 0; row < unified->size(); ++row)
        if (Channel* channel = unified->at(row))
            readChannel(*channel);
    return 0;
}
