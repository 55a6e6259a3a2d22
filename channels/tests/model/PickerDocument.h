#pragma once
// The setup of the picker tests: channels whose names differ in case only,
// a hidden channel and a text sensor that no channel presents.

#include "ChannelDocument.h"

#include <opalite5/Identifiers.h>

namespace channeltest {

inline void pickerDocument(FileBuilder& f)
{
    f.output("water");
    f.output("Oil");
    f.output("Boost");
    f.output("WATER2");
    f.output("Hid");
    f.set("Hid", VID_HIDDEN, uint8_t{1});
    f.append(f.setupItem, TID_BIT_STRING, "t");
}

} // namespace channeltest
