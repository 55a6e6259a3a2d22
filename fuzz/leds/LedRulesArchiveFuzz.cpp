// Reads arbitrary text as a "led_rules" archive into a built setup, as an
// import does: groups, rules, their conditions and each condition's LED
// pattern. The text is refused with one of the program's own exceptions or
// read; either way the read is one step, and undo takes it back.

#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "channels/model/ChannelPartsFactory.h"
#include "leds/rules/LEDRulesModel.h"
#include "opalite5/Identifiers.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "setup/document/SetupUndoScope.h"
#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace {

// The channel layer's document parts, as the program has them: conditions name channels.
struct LedRulesArchiveFuzzParts {
    LedRulesArchiveFuzzParts() { setupparts::SetupPartsFactory::install(&factory); }
    channels::ChannelPartsFactory factory;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    static LedRulesArchiveFuzzParts parts;
    // Display 21 has both LED setups and rule LEDs.
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(21);
    zarn::RCPtr<SetupGroup> groups = setup->rootItem()->group(TID_LED_GROUP, 1);
    if (groups->size() == 0)
        groups->insertItem(-1)->setUtf8(VID_NAME, "All Screens");
    const int before = groups->size();
    zarn::CommandHistory history;
    setup->setUndoHandler(&history);
    {
        leds::LEDRulesModel model(setup);
        zarn::ArchiveXmlDoc in(zarn::archiveflags::kRead);
        bool parsed = true;
        try {
            in.parse(input, inputSize);
        } catch (const zarn::Exception&) {
            parsed = false;
        }
        if (parsed) {
            const std::size_t steps = history.entryCount();
            fuzz::attempt<zarn::Exception>([&] {
                SetupUndoScope step(*setup, zarn::String(u"Import LED Rules"));
                zarn::ArchiveElementScope element(in, L"led_rules");
                if (element)
                    model.serialize(in);
            });
            if (history.entryCount() > steps + 1)
                fuzz::fail("the read made more than one step");
            if (history.entryCount() > steps) {
                history.undo();
                if (setup->rootItem()->group(TID_LED_GROUP, 1)->size() != before)
                    fuzz::fail("undo left read groups");
            }
        }
    }
    setup->setUndoHandler(nullptr);
    return 0;
}
