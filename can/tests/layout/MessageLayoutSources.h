#pragma once
// The two sources of the message layout for its tests: a CAN database frame
// with signals as DBC lines give them, and a setup with two CAN ports and the
// channel layer whose receive signals are made on port 0.

#include "SetupFileBuilder.h"

#include <can/dbc/Database.h>
#include <can/records/CanSetupSignal.h>

#include <channels/model/ChannelPartsFactory.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/domain/CanEndian.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace cantest {

class DbcFrame {
public:
    explicit DbcFrame(uint16_t dlc = 8) : frame_(db_.add_network()->add_frame()) { frame_->set_dlc(dlc); }
    // The start bit as the DBC line has it: a big-endian signal's most significant bit.
    sdb::signal* add(const char* name, uint16_t dbcStart, uint16_t length, bool bigEndian = false,
                     const char* comment = "")
    {
        sdb::signal* signal = frame_->add_signal();
        sdb::signal_info info;
        info.name = name;
        info.start_bit = dbcStart;
        info.length = length;
        info.big_endian = bigEndian;
        info.comment = comment;
        signal->set_info(info);
        return signal;
    }
    const sdb::frame* get() const { return frame_; }

private:
    sdb::database db_;
    sdb::frame* frame_;
};

class MessageSignalsSetup {
public:
    MessageSignalsSetup()
    {
        setupparts::SetupPartsFactory::install(&factory_);
        const zarn::String file = dir_.at("layout.vx24.zvs");
        {
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            EXPECT_EQ(f.session.saveToFile(file), 0u);
        }
        model = SetupModel::create(file);
        EXPECT_TRUE(model);
    }
    ~MessageSignalsSetup()
    {
        model.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    MessageSignalsSetup(const MessageSignalsSetup&) = delete;
    MessageSignalsSetup& operator=(const MessageSignalsSetup&) = delete;

    can::CanSetupSignal add(const char16_t* name, uint16_t start, uint16_t length,
                            zarn::CanEndian order = zarn::CanEndian::Intel, bool fd = false,
                            const char16_t* comment = u"")
    {
        can::CanSetupSignal signal = can::CanSetupSignal::createNamed(*model, 0, zarn::String(name));
        signal.setCanFdMode(fd);
        signal.setByteOrder(order);
        signal.setBitLength(length);
        signal.setBitOffset(start);
        if (comment[0] != 0)
            signal.setComment(zarn::String(comment));
        return signal;
    }

    std::shared_ptr<SetupModel> model;

private:
    channels::ChannelPartsFactory factory_;
    zarn::test::TempDir dir_{"can-layout"};
};

} // namespace cantest
