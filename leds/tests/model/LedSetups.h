#pragma once
// New setups of each display that has an LED bar, with the program's
// channel layer and page 0 found in the store, so that the setup's LED part
// is a channels::LEDSetup.

#include "FontPageParts.h"

#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/LEDSetup.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/predefined/PredefinedStructureBuilder.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ledstest {

class PagedFactory : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override
    {
        return std::make_unique<setuptest::FontPageScreen>(setup);
    }
    // A new setup gets the display's built-in items, its LED gauge among them.
    std::unique_ptr<setupparts::StructureBuilder> makeStructureBuilder() override
    {
        return std::make_unique<PredefinedStructureBuilder>();
    }
};

// The display types with an LED bar.
inline constexpr uint16_t kLedDisplays[] = {8, 12, 20, 21, 22, 23, 24};

class LedSetupTest : public ::testing::Test {
protected:
    void SetUp() override { setupparts::SetupPartsFactory::install(&factory); }
    void TearDown() override
    {
        if (setup)
            setup->setUndoHandler(nullptr);
        setup.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    void make(uint16_t type)
    {
        if (setup)
            setup->setUndoHandler(nullptr);
        history.clear();
        setup = SetupModel::createNew(type);
        ASSERT_TRUE(setup);
        setup->setUndoHandler(&history);
        leds = dynamic_cast<channels::LEDSetup*>(&setup->ledSetup());
        ASSERT_TRUE(leds);
    }
    zarn::GuardedPtr<Channel> addChannel(const char16_t* name)
    {
        const std::shared_ptr<setupparts::Channel> made = setup->addChannelWithTID(TID_SCALAR, zarn::String(name)).lock();
        EXPECT_TRUE(made);
        return zarn::GuardedPtr<Channel>(dynamic_cast<Channel*>(made.get()));
    }
    std::string lastStep() const
    {
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    std::string referenced(const zarn::RCPtr<SetupItem>& item, uint16_t id) const
    {
        const zarn::RCPtr<SetupItem> target = item ? item->getReference(id) : nullptr;
        std::string name = "(none)";
        if (target)
            target->getUtf8(VID_NAME, name);
        return name;
    }

    PagedFactory factory;
    zarn::CommandHistory history;
    std::shared_ptr<SetupModel> setup;
    channels::LEDSetup* leds = nullptr;
};

} // namespace ledstest
