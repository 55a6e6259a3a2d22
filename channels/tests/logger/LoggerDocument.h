#pragma once
// A logging display's setup with sources at known rates and channels derived
// from them: scalar, text, maths over two rates, maths over an unlogged
// source, a reference cycle and a case conversion, which does not log.

#include "ChannelDocument.h"

#include <channels/logger/LoggerChannel.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <cstdint>
#include <string>

namespace loggertest {

using channeltest::FileBuilder;

inline constexpr const char* kLoggingFile = "doc.vx34.zvs";
inline constexpr const char* kPlainFile = "doc.vx24.zvs";

inline void rate(FileBuilder& f, const char* name, uint8_t code)
{
    f.set(name, VID_ABS_RATE, code);
}

// An output named `name` over a conversion of the TID, inputs 1, 2 ... as given.
inline void derived(FileBuilder& f, const char* name, uint16_t tid, std::initializer_list<const char*> inputs)
{
    const std::string conversion = std::string(name) + " conversion";
    f.append(f.setupItem, tid, conversion.c_str());
    f.output(name);
    f.link(name, 65, conversion.c_str());
    uint16_t ref = 1;
    for (const char* input : inputs)
        f.link(name, ref++, input);
}

inline void loggerChannels(FileBuilder& f)
{
    OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set(page, VID_IDNUM, uint16_t{0});
    f.append(f.setupItem, TID_SOURCE, "AN1");
    rate(f, "AN1", 3);
    f.append(f.setupItem, TID_SOURCE, "AN2");
    rate(f, "AN2", 6);
    f.append(f.setupItem, TID_SOURCE, "AN3");
    f.append(f.setupItem, TID_SOURCE, "AN4");
    derived(f, "Speed", TID_SCALAR, {"AN1"});
    derived(f, "Sum", TID_MATHS, {"AN1", "AN2"});
    derived(f, "Half", TID_MATHS, {"AN1", "AN3"});
    derived(f, "Square", TID_MATHS, {"AN4", "AN4"});
    // Loop A and Loop B read each other.
    derived(f, "Loop A", TID_SCALAR, {});
    derived(f, "Loop B", TID_SCALAR, {"Loop A"});
    f.link("Loop A", 1, "Loop B");
    // A maths channel that reads itself.
    derived(f, "Self", TID_MATHS, {"AN1"});
    f.link("Self", 2, "Self");
    f.textChannel("Gear", "AN2");
    derived(f, "Choice", TID_CASE, {"AN1"});
}

} // namespace loggertest
