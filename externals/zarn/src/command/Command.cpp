/*
 * Merging is refused by default; a command that can merge overrides this.
 */
#include "zarn/command/Command.h"

namespace zarn {

Command::~Command() = default;

bool Command::mergeWith(Command*)
{
    return false;
}

} // namespace zarn
