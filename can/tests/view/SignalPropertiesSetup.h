#pragma once
// What the signal property tests share: a setup on disk with two CAN ports
// over the channel layer, its undo history, receive signals made in it, and
// the thirteen property keys in their order. Base is the test's own base
// (plain, or with the window test application).

#include "SetupFileBuilder.h"

#include <can/records/CanSetupSignal.h>

#include <channels/model/ChannelPartsFactory.h>
#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/String.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace signalproperties {

inline std::string utf8(const zarn::String& text)
{
    return zarn::toUtf8(std::u16string_view(text));
}

inline const std::vector<std::string>& propertyKeys()
{
    static const std::vector<std::string> keys{"name",       "can_id",    "start_bit",     "length",
                                               "value_type", "byte_order", "multiplex",    "scalar",
                                               "offset",     "reciprocal", "base_units",   "initial_value",
                                               "comment"};
    return keys;
}

template <class Base>
class SignalSetup : public Base {
public:
    void SetUp() override
    {
        Base::SetUp();
        setupparts::SetupPartsFactory::install(&factory);
        const zarn::String file = dir.at("signals.vx24.zvs");
        {
            setuptest::FileBuilder f;
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            f.append(f.session.root(), EQUIP_QL97, nullptr);
            ASSERT_EQ(f.session.saveToFile(file), 0u);
        }
        setup = SetupModel::create(file);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
    }
    void TearDown() override
    {
        if (setup)
            setup->setUndoHandler(nullptr);
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
        Base::TearDown();
    }

    // A signal of port 0 with a live channel, eight bits at the bit given.
    can::CanSetupSignal signal(const char* name, zarn::CanId id = 0x100, uint16_t bit = 0)
    {
        can::CanSetupSignal made = can::CanSetupSignal::create(*setup, can::CanSetupSignal(), 0);
        made.setName(zarn::fromUtf8(name));
        made.setCanId(id);
        made.setBitOffset(bit);
        made.setBitLength(8);
        setup->flushNodeNotifications();
        return made;
    }
    std::string lastStep() const
    {
        return history.position() > 0
                   ? utf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    channels::ChannelPartsFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    zarn::test::TempDir dir{"can-signal-properties"};
};

} // namespace signalproperties
