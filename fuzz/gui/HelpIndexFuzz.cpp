// Reads arbitrary bytes as a help index. A text that loads must load the same
// way a second time into a fresh registry; faults are zarn::Exceptions, and a
// fault leaves the registry usable.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    const auto* begin = reinterpret_cast<const char*>(input);
    zarn::gui::wx::HelpIdRegistry first;
    bool loaded = false;
    fuzz::attempt<zarn::Exception>([&] {
        zarn::HelpIndex::load(first, begin, begin + inputSize);
        loaded = true;
    });
    if (loaded) {
        zarn::gui::wx::HelpIdRegistry second;
        zarn::HelpIndex::load(second, begin, begin + inputSize);
        if (second.entries().size() != first.entries().size())
            fuzz::fail("a second load gave other ids");
        for (const auto& [name, entry] : first.entries()) {
            const zarn::HelpIdData& other = second.find(name);
            if (other.title != entry.title || other.tip != entry.tip || other.status != entry.status ||
                other.help != entry.help || other.context != entry.context)
                fuzz::fail("a second load gave other texts");
        }
    }
    first.parseEntry("x", {});
    return 0;
}
