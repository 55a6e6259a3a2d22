// Reads arbitrary bytes as a DBC text, once from memory and once from a
// stream, and walks what was read. A number that does not fit is refused with
// the reader's own exception; nothing else may happen, and both forms must
// read the same database. A text the reader names as no DBC text reads
// without a network. The bytes are also taken as the elements of a
// protected container's text: decoded (or refused as damaged) and, when they
// decode, read the same way; and the text's own protected form must decode
// back to it.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "can/dbc/DbcReader.h"
#include "can/import/ProtectedCanText.h"

namespace {

// A short account of a database: equal reads give equal accounts.
std::string account(const sdb::database& db)
{
    std::string out = db.comment();
    for (std::size_t d = 0; d < db.attribute_definition_count(); ++d)
        out += db.attribute_definition_at(d)->name + '\n';
    for (const sdb::attribute& a : db.attributes())
        out += a.value.text + std::to_string(a.value.number);
    for (std::size_t n = 0; n < db.network_count(); ++n) {
        const sdb::network& net = *db.network_at(n);
        out += net.name() + std::to_string(net.node_count());
        for (std::size_t f = 0; f < net.frame_count(); ++f) {
            const sdb::frame& fr = *net.frame_at(f);
            out += fr.name() + std::to_string(fr.id()) + std::to_string(fr.dlc()) + fr.comment() +
                   (fr.is_fd() ? "fd" : "") + std::to_string(fr.attributes().size());
            for (std::size_t s = 0; s < fr.signal_count(); ++s) {
                const sdb::signal_info& i = fr.signal_at(s)->info();
                out += i.name + std::to_string(i.start_bit) + std::to_string(i.length) + std::to_string(i.factor) +
                       i.unit + i.comment + std::to_string(i.value_descriptions.size()) +
                       std::to_string(i.receivers.size());
            }
        }
    }
    return out;
}

// The account of a read, or the refusal's text.
std::string read(bool fromStream, const char* data, uint32_t size, std::size_t& warnings)
{
    const bool foreign = sdb::dbc::foreign_line(data, size) != 0;
    sdb::database db;
    std::vector<sdb::dbc::warning> found;
    try {
        bool ok = false;
        if (fromStream) {
            std::istringstream in(std::string(data, size));
            ok = sdb::dbc::parse(db, in, &found);
        } else {
            ok = sdb::dbc::parse(db, data, size, &found);
        }
        if (!ok)
            fuzz::fail("a read of a good stream answered false");
    } catch (const sdb::narrow_cast_error& e) {
        if (e.line() == 0)
            fuzz::fail("a refusal without its line");
        return std::string("refused: ") + e.what();
    }
    warnings = found.size();
    if (foreign && db.network_count() != 0)
        fuzz::fail("a text named as no DBC text gave a network");
    return account(db);
}

void readBothWays(const char* data, std::size_t size)
{
    std::size_t fromBytes = 0;
    std::size_t fromStream = 0;
    if (read(false, data, static_cast<uint32_t>(size), fromBytes) !=
            read(true, data, static_cast<uint32_t>(size), fromStream) ||
        fromBytes != fromStream)
        fuzz::fail("the stream and the bytes read differently");
}

void readProtected(const uint8_t* input, std::size_t size)
{
    std::vector<uint16_t> elements(size / 2);
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i] = static_cast<uint16_t>(input[2 * i] | (input[2 * i + 1] << 8));
    std::vector<uint8_t> text(elements.size());
    if (can::decodeProtectedCanText(elements, text))
        readBothWays(reinterpret_cast<const char*>(text.data()), elements.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size)
{
    if (size > 1u << 20)
        return 0;
    const char* data = reinterpret_cast<const char*>(input);
    readBothWays(data, size);
    readProtected(input, size);
    const std::vector<uint16_t> scrambled = can::encodeProtectedCanText(std::string_view(data, size));
    std::vector<uint8_t> back(size);
    if (scrambled.size() != size || !can::decodeProtectedCanText(scrambled, back) ||
        std::string_view(reinterpret_cast<const char*>(back.data()), size) != std::string_view(data, size))
        fuzz::fail("a text's protected form did not decode back to it");
    return 0;
}
