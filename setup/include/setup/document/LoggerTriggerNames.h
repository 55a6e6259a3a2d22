#pragma once
// The logger setup's trigger channels in its archive: each written as the
// name of the channel it references, so that the file reads without the store.

#include "zarn/base/RCPtr.h"

#include <cstdint>

class SetupItem;

namespace zarn {
class Archive;
}

// The logger setup's references to its triggers and the elements that name them.
struct LoggerTriggerElement {
    uint16_t reference;
    const wchar_t* element;
};
inline constexpr LoggerTriggerElement kLoggerTriggerElements[] = {
    {1, L"single_trigger"},
    {2, L"start_trigger"},
    {3, L"stop_trigger"},
};

// The trigger's VID_NAME as the element; nothing without a trigger.
void writeLoggerTriggerName(zarn::Archive& archive, const wchar_t* element, const zarn::RCPtr<SetupItem>& trigger);
// Every trigger the logger item references, when the archive writes; reading
// leaves the triggers to the references themselves.
void serializeLoggerTriggerNames(zarn::Archive& archive, const SetupItem& logger);
