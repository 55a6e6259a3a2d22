// Pastes arbitrary clipboard contents under the LED rules format into a
// built setup: the store's reader, the copy-data check, the removal of what
// no LED rule holds, the names and the paste at each kind of target. Contents
// are refused with false or one of the program's own exceptions, or pasted;
// the setup then holds only LED rule parts under its groups, and undo takes
// the paste back.
//
// The first byte picks the form: odd, the rest gets a store header with
// valid checksums (see Op5Image.h); even, it is taken as it is. Its next
// bits pick the target: none, the first group or its rule.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "leds/copy/LEDRulesCopyData.h"
#include "leds/rules/LEDRulesModel.h"
#include "opalite5/Identifiers.h"
#include "setup/document/SetupModel.h"
#include "setup/document/SetupNode.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/MemoryClipboard.h"
#include "zarn/command/CommandHistory.h"

namespace {


// Every item under the setup's groups is a rule part.
void checkOnlyRuleParts(const zarn::RCPtr<SetupGroup>& groups)
{
    std::vector<zarn::RCPtr<SetupItem>> pending;
    for (int g = 0; g < groups->size(); ++g)
        pending.push_back(groups->item(g));
    while (!pending.empty()) {
        const zarn::RCPtr<SetupItem> item = pending.back();
        pending.pop_back();
        for (const uint16_t tid : item->typeIds()) {
            if (tid != TID_LED_RULE && tid != TID_CONDITION && tid != TID_STATE && tid != TID_REFERENCE)
                fuzz::fail("a pasted item holds what no LED rule holds");
            for (int n = 0; n < item->itemCount(tid); ++n)
                pending.push_back(item->item(tid, n));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize < 2)
        return 0;
    const std::vector<uint8_t> bytes = fuzz::op5ImageOfInput(input, inputSize);
    const std::shared_ptr<SetupModel> setup = SetupModel::createNew(1);
    zarn::RCPtr<SetupGroup> groups = setup->rootItem()->group(TID_LED_GROUP, 1);
    if (groups->size() == 0)
        groups->insertItem(-1)->setUtf8(VID_NAME, "All Screens");
    groups->item(0)->insertItem(TID_LED_RULE, -1)->setUtf8(VID_NAME, "Rev");
    zarn::CommandHistory history;
    setup->setUndoHandler(&history);
    {
        leds::LEDRulesModel model(setup);
        // The input as another program's bytes under the rules' format.
        zarn::test::MemoryClipboard clipboard;
        clipboard.hold(leds::LEDRulesCopyData::kClipboardFormat, std::string(bytes.begin(), bytes.end()));
        const int pick = (input[0] >> 1) % 3;
        const zarn::RCPtr<SetupItem> target =
            pick == 0 ? nullptr : pick == 1 ? groups->item(0) : groups->item(0)->item(TID_LED_RULE, 0);
        const std::size_t steps = history.entryCount();
        fuzz::attempt<zarn::Exception>([&] {
            leds::LEDRulesCopyData data(&model);
            if (data.readFromClipboard())
                data.paste(target ? model.indexForItem(target, 0) : zarn::ModelIndex());
        });
        checkOnlyRuleParts(groups);
        if (history.entryCount() > steps) {
            history.undo();
            if (groups->size() != 1)
                fuzz::fail("undo left pasted groups");
        }
    }
    setup->setUndoHandler(nullptr);
    return 0;
}
