// Feeds arbitrary bytes to the JSON value parser and to the push tokenizer
// (both token buffers: the whole text read at once must give the events,
// positions and end that one step per byte gives). A value that was read is
// written back, and the text written must read again into a value that
// writes the same text. A text read must read the same, offsets moved by its
// length, after a comment, which takes the full reader rather than the quick
// road for plain JSON.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "zarn/markup/JsonTextWriter.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/markup/JsonValue.h"
#include "zarn/markup/parsers/ErrorException.h"
#include "zarn/testing/JsonTokenizerSteps.h"

using namespace zarn;

namespace {

enum class Place { Root, Member, Element };

// Whether b, read from the text with a comment of shift bytes before it, is
// a with its offsets moved by shift. The root keeps the target's offset, and
// arrays and objects that are members have the offset 0, either way.
bool sameMoved(const JsonValue& a, const JsonValue& b, uint32_t shift, Place place)
{
    const bool container = a.kind() == JsonValue::Array || a.kind() == JsonValue::Object;
    const bool unmoved = place == Place::Root || (container && place == Place::Member);
    if (a.kind() != b.kind() || b.sourceOffset != (unmoved ? a.sourceOffset : a.sourceOffset + shift))
        return false;
    if (a.kind() == JsonValue::Array) {
        const JsonArray& x = a.asArray();
        const JsonArray& y = b.asArray();
        for (size_t i = 0; i < x.size() && i < y.size(); ++i)
            if (!sameMoved(x[i], y[i], shift, Place::Element))
                return false;
        return x.size() == y.size();
    }
    if (a.kind() == JsonValue::Object) {
        const JsonObject& x = a.asObject();
        const JsonObject& y = b.asObject();
        for (size_t i = 0; i < x.size() && i < y.size(); ++i)
            if (x[i].first != y[i].first || !sameMoved(x[i].second, y[i].second, shift, Place::Member))
                return false;
        return x.size() == y.size();
    }
    return a == b;
}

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
            // After a byte order mark, which only the first bytes may be.
            const std::string_view mark = "\xEF\xBB\xBF";
            const size_t at = text.starts_with(mark) ? mark.size() : 0;
            const std::string_view comment = "/**/";
            JsonValue full;
            const std::string commented = std::string(text.substr(0, at)) + std::string(comment) + std::string(text.substr(at));
            if (!JsonValue::parse(commented, full).ok() ||
                !sameMoved(value, full, static_cast<uint32_t>(comment.size()), Place::Root))
                fuzz::fail("the text reads otherwise after a comment");
        }
    } catch (const parsers::EncodingException&) {
        // An escape of a lone surrogate stops the reader.
    }

    for (const auto buffer : {JsonTokenizer::TokenBuffer::Growable, JsonTokenizer::TokenBuffer::Fixed})
        if (test::traceWholeText(text, buffer) != test::traceByteByByte(text, buffer))
            fuzz::fail("the tokenizer reads the whole text otherwise than byte by byte");
    return 0;
}
