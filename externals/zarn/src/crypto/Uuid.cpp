/*
 * Creates, compares, parses and prints 16-byte UUIDs. The first three fields are stored
 * little-endian, so the hyphenated text form goes through kTextOrder both ways, while the 32-digit
 * packed form takes the bytes as they lie. Random UUIDs are filled by fillRandom() and then get
 * their version and variant bits. uuidCreate and uuidTryFromString report failure by returning
 * false; uuidNew and uuidFromString turn that into an exception.
 */
#include "zarn/crypto/Uuid.h"

#include <cerrno>
#include <cstring>

#include <sys/random.h>

#include <openssl/rand.h>

#include "zarn/base/Exception.h"
#include "zarn/text/NumberText.h"

namespace zarn {

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";
constexpr char kUpperDigits[] = "0123456789ABCDEF";

// Bytes in the order the text form prints them: the first three fields
// byte-swapped, the last eight as they lie.
constexpr int kTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
// Text positions of the hyphens.
constexpr bool isHyphenPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

bool fillRandom(uint8_t* out, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // The kernel may hand over fewer bytes than asked for, so the loop goes on behind those
        // already filled.
        const ssize_t n = ::getrandom(out + done, count - done, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // No getrandom (old kernel, seccomp): libcrypto's generator instead.
            return RAND_bytes(out, static_cast<int>(count)) == 1;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

uint32_t Uuid::data1() const noexcept
{
    // Put together byte by byte, so the result does not depend on the machine's byte order: 78 56
    // 34 12 reads as 0x12345678.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

uint16_t Uuid::data2() const noexcept { return static_cast<uint16_t>(bytes[4] | bytes[5] << 8); }

uint16_t Uuid::data3() const noexcept { return static_cast<uint16_t>(bytes[6] | bytes[7] << 8); }

Uuid Uuid::fromFields(uint32_t data1, uint16_t data2, uint16_t data3, const uint8_t data4[8])
{
    Uuid u;
    for (int i = 0; i < 4; ++i)
        u.bytes[i] = static_cast<uint8_t>(data1 >> (8 * i));
    u.bytes[4] = static_cast<uint8_t>(data2);
    u.bytes[5] = static_cast<uint8_t>(data2 >> 8);
    u.bytes[6] = static_cast<uint8_t>(data3);
    u.bytes[7] = static_cast<uint8_t>(data3 >> 8);
    std::memcpy(u.bytes.data() + 8, data4, 8);
    return u;
}

bool uuidCreate(Uuid& out)
{
    // Built in a local, so out is untouched on failure.
    Uuid u;
    if (!fillRandom(u.bytes.data(), u.bytes.size()))
        return false;
    // Version 4 in the high nibble of the third field, RFC 4122 variant.
    u.bytes[7] = static_cast<uint8_t>((u.bytes[7] & 0x0F) | 0x40);
    // The top two bits become binary 10 and the other six stay random: 0xFF turns into 0xBF.
    u.bytes[8] = static_cast<uint8_t>((u.bytes[8] & 0x3F) | 0x80);
    out = u;
    return true;
}

Uuid uuidNew(uint8_t flags)
{
    Uuid u;
    // Only bit 0 of flags is looked at; without it no random bytes are drawn.
    if ((flags & 1) && !uuidCreate(u))
        // A failed random source must not hand out a UUID that repeats.
        throw Exception(String(u"Could not create UUID"));
    return u;
}

Uuid uuidNil() { return Uuid{}; }

bool uuidIsNil(const Uuid& uuid) { return uuid == Uuid{}; }

bool uuidEqual(const Uuid& a, const Uuid& b) { return a == b; }

bool uuidLess(const Uuid& a, const Uuid& b)
{
    // Compares the bytes as stored, which is not the order of the text form: 00000001-... is
    // stored as 01 00 00 00 and sorts after 00000100-..., stored as 00 01 00 00.
    return std::memcmp(a.bytes.data(), b.bytes.data(), 16) < 0;
}

std::string uuidToStdString(const Uuid& uuid)
{
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        const uint8_t b = uuid.bytes[kTextOrder[i]];
        text.push_back(kLowerDigits[b >> 4]);
        text.push_back(kLowerDigits[b & 0x0F]);
    }
    return text;
}

String uuidToString(const Uuid& uuid) { return String(uuidToStdString(uuid)); }

String uuidToBracedString(const Uuid& uuid) { return String(u"{") + uuidToString(uuid) + u"}"; }

bool uuidTryFromString(Uuid& out, std::string_view text)
{
    // 32 digits and 4 hyphens; this check keeps every index below in range. The braced form has 38
    // characters and is refused.
    if (text.size() != 36)
        return false;
    // Parsed into a local in text order first, so bad input leaves out unchanged.
    uint8_t ordered[16];
    size_t pos = 0;
    for (int i = 0; i < 16; ++i) {
        if (isHyphenPosition(pos)) {
            if (text[pos] != '-')
                return false;
            ++pos;
        }
        if (!parseHexByte(static_cast<unsigned char>(text[pos]), static_cast<unsigned char>(text[pos + 1]),
                          ordered[i]))
            return false;
        pos += 2;
    }
    for (int i = 0; i < 16; ++i)
        out.bytes[kTextOrder[i]] = ordered[i];
    return true;
}

Uuid uuidFromString(std::string_view text)
{
    Uuid u;
    if (!uuidTryFromString(u, text))
        throw Exception(String(u"Could not create UUID"));
    return u;
}

void toHex16(const uint8_t bytes[16], char out[33])
{
    for (int i = 0; i < 16; ++i) {
        // Follows storage order, so a UUID whose text form starts with 12345678 starts with
        // 78563412 here.
        out[2 * i] = kUpperDigits[bytes[i] >> 4];
        out[2 * i + 1] = kUpperDigits[bytes[i] & 0x0F];
    }
    out[32] = '\0';
}

void newUuidHex(std::string& out)
{
    const Uuid uuid = uuidNew(1);
    char text[33];
    toHex16(uuid.bytes.data(), text);
    out.assign(text, 32);
}

void packedToBytes(std::string_view text, uint8_t out[16])
{
    // Digits past the end count as 0, so the text A gives the byte A0 followed by zeros.
    auto digit = [&](size_t i) { return i < text.size() ? hexDigitValue(static_cast<unsigned char>(text[i])) : 0; };
    for (size_t i = 0; i < 16; ++i)
        out[i] = static_cast<uint8_t>(digit(2 * i) << 4 | digit(2 * i + 1));
}

void uuidFromPacked(Uuid& out, std::string_view text)
{
    // packedToBytes() would fill up a short text with zeros and ignore the end of a long one, so
    // the length is checked first.
    if (text.size() != 32)
        throw Exception(String(u"Invalid packed uuid string"));
    packedToBytes(text, out.bytes.data());
}

} // namespace zarn
