#pragma once
// The events of the screen pages against the display: removes keypad event
// triggers the display cannot fire and, on the display whose pages have
// fixed button events, repairs those. Each repair is reported as an Info.

#include <setup/checks/SetupCheckAlgorithm.h>

#include "zarn/base/RCPtr.h"

#include <cstdint>

class SetupCheckModel;
class SetupItem;
class SetupModel;

namespace screens {

class SetupCheckEvents final : public SetupCheckAlgorithm {
public:
    explicit SetupCheckEvents(SetupCheckModel& model);

    void run() override;

    // Registers the class as the model's events check.
    static void registerCheck();

    void checkPage(uint16_t pageId, const zarn::RCPtr<SetupItem>& page);

    // The fixed button events of pages 1 to 6 (key 5, priority 0), written
    // where they differ; whether anything was written or added.
    static bool fixPageButtonEvents(SetupItem& page);
    // Removes, as one step, the page's keypad events on a slot key that no
    // event gauge of the global page holds; whether any went.
    static bool removeInvalidKeypadEvents(SetupModel& setup, SetupItem& page);

private:
    SetupCheckModel& model_;
};

} // namespace screens
