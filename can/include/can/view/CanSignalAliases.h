#pragma once
// What the receive grid's columns ask of the page that shows them: which
// signals read bits another signal of their message reads too, the tip that
// names them, and that the message layout must be drawn again after a
// signal's multiplex role changed. Without one, cells are not tinted and the
// layout tips stay empty.

#include <can/records/CanSetupSignal.h>

#include "zarn/base/String.h"

namespace can {

class CanSignalAliases {
public:
    virtual ~CanSignalAliases() = default;

    virtual bool hasAliases(const CanSetupSignal& signal) = 0;
    // "Aliases:" on the first line and one name a line; empty without aliases.
    virtual zarn::String aliasesText(const CanSetupSignal& signal) = 0;
    virtual void invalidateMessageLayout() = 0;
};

} // namespace can
