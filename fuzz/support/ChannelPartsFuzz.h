#pragma once
// The channel layer's parts installed once per process, as the program does
// at start-up, for targets that open setups.

#include "channels/model/ChannelPartsFactory.h"

namespace fuzz {

inline channels::ChannelPartsFactory& installChannelParts()
{
    static channels::ChannelPartsFactory made;
    static const bool installed = [] {
        setupparts::SetupPartsFactory::install(&made);
        return true;
    }();
    (void)installed;
    return made;
}

} // namespace fuzz
