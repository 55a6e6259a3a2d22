// Feeds arbitrary bytes to the JSON value parser and to the push tokenizer
// (both token buffers). A value that was read is written back, and the text
// written must read again into a value that writes the same text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "zarn/markup/JsonTextWriter.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/markup/JsonValue.h"
#include "zarn/markup/parsers/ErrorException.h"

using namespace zarn;

namespace {

void ignore(JsonEventKind, const JsonTokenizer& tokenizer, void*) { static_cast<void>(tokenizer.token()); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        JsonValue value;
        if (JsonValue::parse(text, value).ok() && value.kind() != JsonValue::Undefined) {
            std::string written;
            JsonTextWriter(size % 2 == 0).writeValue(written, value);
            JsonValue again;
            const auto error = JsonValue::parse(written, again);
            if (!error.ok())
                fuzz::fail("written JSON does not read back: " + error.message);
            std::string rewritten;
            JsonTextWriter(size % 2 == 0).writeValue(rewritten, again);
            if (rewritten != written)
                fuzz::fail("written JSON reads back as another value");
            static_cast<void>(value.toString());
        }
    } catch (const parsers::EncodingException&) {
        // An escape of a lone surrogate stops the reader.
    }

    for (const auto buffer : {JsonTokenizer::TokenBuffer::Growable, JsonTokenizer::TokenBuffer::Fixed}) {
        JsonTokenizer tokenizer(ignore, nullptr, buffer);
        const JsonParseResult result = JsonTokenizer::parseText(text.data(), text.data() + text.size(), tokenizer);
        if (result.code != 0 && result.code != 1)
            fuzz::fail("tokenizer result out of range");
    }
    return 0;
}
