// Prepares and writes the device binary of arbitrary data-store images: the
// embedded font check, the text conversion, then the writer. A setup is refused
// with one of the writer's errors (too large for a field, a malformed code
// page) or written; what is written holds together: the body's length and
// the header's counts match the records that follow.
//
// The first byte picks the mode: even, the rest is the image as it is; odd,
// the rest gets a store header with valid checksums (see Op5Image.h).

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "Op5Image.h"
#include "export/texts/FontUsageCheck.h"
#include "export/texts/TextConversion.h"
#include "export/writer/SetupFileWriter.h"
#include "opalite/Session.h"
#include "screens/fonts/CustomCodePageBuilder.h"
#include "opalite5/Identifiers.h"
#include "zarn/base/Exception.h"

namespace {

uint32_t fuzzRead32(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Walks the records of the body as the header counts them.
void checkFrame(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 30 || std::memcmp(bytes.data(), "VX99 v3.00 file\x1A", 16) != 0)
        fuzz::fail("no tag");
    const size_t end = 20 + size_t(fuzzRead32(bytes, 16));
    if (end > bytes.size())
        fuzz::fail("body longer than the file");
    auto word = [&](size_t at) { return uint16_t(bytes[at] | (bytes[at + 1] << 8)); };
    size_t at = 20;
    size_t records = word(at + 2);
    at += 4;
    if (word(at) == TID_BACKUP) {
        records += word(at + 2);
        at += 4;
    }
    records += word(at + 2) + word(at + 6);
    at += 10;
    for (size_t i = 0; i < records; ++i) {
        if (at + 4 > end)
            fuzz::fail("fewer records than counted");
        at += 4 + size_t(fuzzRead32(bytes, at));
    }
    if (at != end)
        fuzz::fail("records do not fill the body");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    std::vector<uint8_t> image = (data[0] & 1) ? fuzz::op5ImageWithHeader(data + 1, size - 1)
                                               : std::vector<uint8_t>(data + 1, data + size);
    Opalite5::Session session;
    if (session.openFromMemory(image.data(), image.size()) != OP5_OK)
        return 0;
    try {
        OP5_ITEM display = OP5_getItem(session.root(), EQUIP_VX24, 0);
        std::unique_ptr<TextConversion> conversion;
        if (display && !OP5_isItemDetached(display)) {
            checkFontUsage(display);
            CustomCodePage page;
            buildTextCodePage(page, "\xC2\xB0\xC5\x81");
            conversion = std::make_unique<TextConversion>(display, page, [](const zarn::String&) {});
            conversion->run();
        }
        SetupBinaryOptions options;
        options.convertedTexts = conversion.get();
        options.warn = [](const zarn::String&) {};
        SetupFileWriter writer(session.handle(), options);
        if (const auto bytes = writer.build())
            checkFrame(*bytes);
    } catch (const zarn::Exception&) {
    } catch (const std::domain_error&) {
    } catch (const std::runtime_error&) {
        // The code-page reader's "read error" and format errors.
    }
    return 0;
}
