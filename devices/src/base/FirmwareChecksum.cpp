#include "devices/base/FirmwareChecksum.h"

#include <string_view>

#include "zarn/base/String.h"
#include "zarn/crypto/Digest.h"
#include "zarn/text/NumberText.h"

// The build passes the setting to this file alone, as bare hexadecimal digits.
#define VANTIC_FIA_TEXT_(x) #x
#define VANTIC_FIA_TEXT(x) VANTIC_FIA_TEXT_(x)
#ifdef VANTIC_FIA_CHECKSUM_PREFIX
#define VANTIC_FIA_PREFIX_TEXT VANTIC_FIA_TEXT(VANTIC_FIA_CHECKSUM_PREFIX)
#else
#define VANTIC_FIA_PREFIX_TEXT ""
#endif

namespace Display {

namespace {

std::array<uint8_t, 64> buildFiaPrefix()
{
    std::array<uint8_t, 64> block{};
    constexpr std::string_view text = VANTIC_FIA_PREFIX_TEXT;
    static_assert(text.empty() || text.size() == 2 * 64, "VANTIC_FIA_CHECKSUM_PREFIX takes 128 hexadecimal digits");
    if (text.empty()) {
        // Without a setting: 00 01 02 ... 3F.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<uint8_t>(i);
        return block;
    }
    // The build checked the digits.
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = zarn::hexPairToByte(static_cast<unsigned char>(text[2 * i]),
                                       static_cast<unsigned char>(text[2 * i + 1]));
    return block;
}

} // namespace

const std::array<uint8_t, 64>& firmwareFiaPrefix()
{
    static const std::array<uint8_t, 64> block = buildFiaPrefix();
    return block;
}

std::string firmwareFiaChecksum(const std::vector<uint8_t>& image)
{
    return firmwareFiaChecksum(firmwareFiaPrefix(), image);
}

std::string firmwareFiaChecksum(const std::array<uint8_t, 64>& prefix, const std::vector<uint8_t>& image)
{
    zarn::Md5 digest;
    digest.init();
    digest.update(prefix.data(), prefix.size());
    if (!image.empty())
        digest.update(image.data(), image.size());
    const zarn::Md5Digest& sum = digest.final();
    return zarn::toUtf8(zarn::Md5::hexText(sum.data()));
}

} // namespace Display
