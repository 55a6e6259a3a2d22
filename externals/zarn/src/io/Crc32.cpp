#include "zarn/io/Crc32.h"

#include <zlib.h>

#include "zarn/base/Exception.h"

namespace zarn {

uint32_t Crc32::update(const uint8_t* data, int length)
{
    if (length < 0)
        throw InternalException(String(u"Crc32::update: negative length"));
    if (length == 0)
        return state_;
    // zlib keeps the finished (complemented) form between calls.
    state_ = ~static_cast<uint32_t>(::crc32(~state_, data, static_cast<uInt>(length)));
    return state_;
}

} // namespace zarn
