#pragma once
// The FIA checksum of a firmware image: MD5 over a fixed 64-byte prefix block
// and the image, as 32 upper-case hexadecimal digits. Display models that
// need it show it before their firmware is programmed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Display {

// The prefix block, built from the build setting VANTIC_FIA_CHECKSUM_PREFIX
// (128 hexadecimal digits); the same for every image.
const std::array<uint8_t, 64>& firmwareFiaPrefix();

std::string firmwareFiaChecksum(const std::vector<uint8_t>& image);
// The same over a given prefix block.
std::string firmwareFiaChecksum(const std::array<uint8_t, 64>& prefix, const std::vector<uint8_t>& image);

} // namespace Display
