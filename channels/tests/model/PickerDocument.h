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

// Channels whose names begin alike, as a display's speeds do.
inline void speedDocument(FileBuilder& f)
{
    for (const char* name : {"Oil", "Speed 1 Raw", "Speed 2 Raw", "Speed 3 Raw", "Speed 4 Raw", "GPS_Speed_2"})
        f.output(name);
}

// A display's speeds beside the signals of a DBC file, whose names are
// written with "_".
inline void signalDocument(FileBuilder& f)
{
    for (const char* name : {"Oil", "Odometer", "Speed 1 Raw", "Speed 2 Raw", "SPEED_MS", "SPEED_MT", "water"})
        f.output(name);
}

} // namespace channeltest
