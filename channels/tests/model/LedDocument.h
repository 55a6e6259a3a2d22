#pragma once
// A display with alarm LEDs ("doc.ovkvx7.zvs"): page 0 holds its LED gauge;
// channels Oil, Water and In1 .. In64 to trigger them. The setup's LED part
// is a channels::LEDSetup.

#include "ChannelDocument.h"
#include "FontPageParts.h"

#include <channels/model/LEDSetup.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace channeltest {

// Page 0 found in the store, as the screen part hands it out.
class PagedFactory : public channels::ChannelPartsFactory {
public:
    std::unique_ptr<setupparts::Screen> makeScreen(SetupModel& setup) override
    {
        return std::make_unique<setuptest::FontPageScreen>(setup);
    }
};

inline void ledDocument(FileBuilder& f, int inputs)
{
    OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set(page, VID_IDNUM, uint16_t{0});
    f.items["gauge"] = f.append(page, TID_GAUGE, "MONOCHROMELED");
    f.output("Oil");
    f.output("Water");
    for (int n = 1; n <= inputs; ++n)
        f.output(("In" + std::to_string(n)).c_str());
}

class LedDocumentTest : public ChannelDocumentTest {
protected:
    using Led = setupparts::LEDSetup::OvkLedId;

    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        setupparts::SetupPartsFactory::install(&paged);
    }
    // `file` names the display: the default one has alarm LEDs.
    void openLeds(const std::function<void(FileBuilder&)>& extra = {}, int inputs = 0,
                  const char* file = "doc.ovkvx7.zvs")
    {
        {
            FileBuilder f;
            ledDocument(f, inputs);
            if (extra)
                extra(f);
            ASSERT_EQ(f.session.saveToFile(at(file)), 0u);
        }
        model = SetupModel::create(at(file));
        ASSERT_TRUE(model);
        model->setUndoHandler(&history);
        channels = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
        ASSERT_TRUE(channels);
        leds = dynamic_cast<channels::LEDSetup*>(&model->ledSetup());
        ASSERT_TRUE(leds);
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) { return zarn::GuardedPtr<Channel>(&unified(name)); }

    PagedFactory paged;
    channels::LEDSetup* leds = nullptr;
};

} // namespace channeltest
