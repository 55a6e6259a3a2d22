/*
 * Builds a setup file in a test's folder, closes it and opens it again as a SetupModel, so the
 * tests work on a setup that has been through the disk. A test calls open first, with a function
 * that adds its own items, then looks up channels by name and sets their values. The channel
 * factory is installed for as long as the fixture lives, since the model gets its channels through
 * it. The lookups and setValue need the model that open leaves behind.
 */
#pragma once
// A setup on disk for the simulator's device tests, opened with the channel
// layer: two CAN ports (connection items and their receive sources), and
// whatever the test adds.

#include "SetupFileBuilder.h"

#include <channels/model/ChannelPartsFactory.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace simtest {

// Describes one CAN signal for addSignal. Port 0 means the first port, and any other number means
// the second. With obdPid at -1 no PID is written; 0 would be written as a real PID.
struct SignalSpec {
    const char* name;
    int port;
    // An 11-bit identifier: addSignal shifts it left by 5 into 16 bits, so 0x100 is stored as
    // 0x2000 and higher bits would be lost.
    uint16_t canId;
    uint8_t startBit;
    uint8_t length;
    bool littleEndian = true;
    int obdPid = -1;
};

// The setup file and the open setup, in a folder of the caller's.
class SimSetupFile {
public:
    // Only a pointer to the member factory is installed, so two of these objects must not live at
    // the same time: the end of one would remove the other's factory. The folder is kept by
    // reference and must outlive this object.
    explicit SimSetupFile(const zarn::test::TempDir& folder) : folder_(folder)
    {
        setupparts::SetupPartsFactory::install(&factory);
    }
    ~SimSetupFile()
    {
        // The model goes first, while the factory is still installed. The pointer is then cleared
        // before the factory member itself is destroyed.
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }

    // It is static so that build functions without a capture can call it. The port items must
    // exist already, as items.at throws on an unknown key.
    static OP5_ITEM addSignal(setuptest::FileBuilder& f, const SignalSpec& s)
    {
        OP5_ITEM source = f.append(f.items.at(s.port == 0 ? "port0" : "port1"), TID_SOURCE, s.name);
        f.set<uint16_t>(source, VID_CAN_OUTPUT, uint16_t(s.canId << 5));
        f.set<uint8_t>(source, VID_CAN_DBC_START_BIT, s.startBit);
        f.set<uint8_t>(source, VID_CAN_DBC_LENGTH, s.length);
        f.set<uint8_t>(source, VID_CAN_DBC_DATA_TYPE, 1);
        f.set<uint8_t>(source, VID_BOOL, s.littleEndian ? 1 : 0);
        if (s.obdPid >= 0)
            f.set<uint8_t>(source, VID_OBDII_PID, uint8_t(s.obdPid));
        return source;
    }

    // Ports 0 and 1 at 500k; obdPort takes the OBD-II mode.
    void open(const std::function<void(setuptest::FileBuilder&)>& build, int obdPort = -1)
    {
        {
            // The builder lives in its own block, so its session has ended before the model opens
            // the file.
            setuptest::FileBuilder f;
            f.items["port0"] = f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.items["port1"] = f.append(f.session.root(), EQUIP_QL97, nullptr);
            // No port number is written into the connection items, so their order has to follow
            // that of the ports.
            for (int i = 0; i < 2; ++i) {
                OP5_ITEM connection = f.append(f.setupItem, TID_CONNECTION, nullptr);
                f.set<uint8_t>(connection, VID_CONNECTION, 4);
                if (i == obdPort)
                    f.set<uint8_t>(connection, VID_OBDII_PID, 1);
            }
            // The test's items are added after the ports, which addSignal looks up, and before the
            // save.
            build(f);
            ASSERT_EQ(f.session.saveToFile(folder_.file("sim.vx24.zvs")), 0u);
        }
        model = SetupModel::create(folder_.at("sim.vx24.zvs"));
        ASSERT_TRUE(model);
    }

    // Returns null when the port has no source of that name. The pointer carries no ownership, so
    // it must not be used once the model is gone.
    SetupChannel* source(int port, const char* name) const
    {
        const zarn::RCPtr<SetupItem> item = model->canPortItem(port)->findShallowUtf8(TID_SOURCE, VID_NAME, name);
        return item ? model->channelOfItem(item).get() : nullptr;
    }
    SetupChannel* rootChild(uint16_t tid, const char* name) const
    {
        const zarn::RCPtr<SetupItem> item = model->rootItem()->findShallowUtf8(tid, VID_NAME, name);
        return item ? model->channelOfItem(item).get() : nullptr;
    }
    void setValue(SetupChannel* channel, int64_t value)
    {
        // Catches a failed lookup by source or rootChild here, before the pointer is used.
        ASSERT_TRUE(channel);
        channel->setValue(zarn::Variant(static_cast<long long>(value)));
    }

    // Declared before the model, so it is also destroyed after it.
    channels::ChannelPartsFactory factory;
    std::shared_ptr<SetupModel> model;

private:
    const zarn::test::TempDir& folder_;
};

// TempDirTest is the first base, so the folder exists when SimSetupFile takes its reference and is
// still there when the model is closed.
class SimSetupFixture : public zarn::test::TempDirTest, public SimSetupFile {
protected:
    SimSetupFixture() : TempDirTest("simsetup"), SimSetupFile(static_cast<const zarn::test::TempDir&>(*this)) {}
};

} // namespace simtest
