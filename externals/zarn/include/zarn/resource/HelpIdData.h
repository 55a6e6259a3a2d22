#pragma once
// The user texts of one help identifier: what windows, controls and actions
// tagged with the name show as title, tool tip, status-bar text and help.

#include <cstdint>
#include <string>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn {

struct HelpIdData {
    std::string name;
    String title;
    String tip;
    String status;
    String help;
    // The help context number, -1 when not given.
    int32_t context = -1;
};

class HelpIdNotFoundException : public Exception {
public:
    using Exception::Exception;
};

} // namespace zarn
