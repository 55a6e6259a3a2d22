// Feeds arbitrary bytes to the JSON reader the two ways callers walk it: every
// event with readNext (error records, no exceptions), and whole values with
// skipValue in throwing mode, where only zarn::Exception may escape.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/markup/JsonReader.h"
#include "zarn/markup/parsers/SourceStack.h"

using namespace zarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> bytes(data, data + size);
    try {
        parsers::SourceStack source;
        source.pushText(bytes);
        JsonReader reader(source);
        reader.setThrowMode(false);
        while (reader.readNext()) {
            static_cast<void>(reader.tokenText());
            static_cast<void>(reader.offsetOf(reader.lastToken()));
        }
        static_cast<void>(reader.errorInfo());
    } catch (const parsers::EncodingException&) {
        // Bytes that are no UTF-8 stop the reader in either mode.
    }

    try {
        parsers::SourceStack source;
        source.pushText(bytes);
        JsonReader reader(source);
        reader.setThrowMode(true);
        reader.start();
        // Each value takes at least one byte: more rounds than bytes is a reader that stands still.
        for (size_t rounds = 0; reader.skipValue(); ++rounds)
            if (rounds > size)
                fuzz::fail("skipValue makes no progress");
    } catch (const Exception&) {
    }
    return 0;
}
