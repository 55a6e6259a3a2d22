#include "devices/transport/SimDisplayStream.h"

#include <algorithm>

uint32_t SimDisplayStream::lengthOf(const Header& header)
{
    return static_cast<uint32_t>(header[16]) | static_cast<uint32_t>(header[17]) << 8 |
           static_cast<uint32_t>(header[18]) << 16 | static_cast<uint32_t>(header[19]) << 24;
}

void SimDisplayStream::feed(const uint8_t* bytes, size_t count)
{
    input_.insert(input_.end(), bytes, bytes + count);
    size_t head = 0;
    const auto skip = [&] {
        const auto take = static_cast<size_t>(std::min<uint64_t>(skip_, input_.size() - head));
        if (take > 0)
            payload(input_.data() + head, take);
        head += take;
        skip_ -= take;
    };
    skip();
    // On a throw the request stays taken and the rest is dropped with it.
    struct Trim {
        std::vector<uint8_t>& input;
        size_t& head;
        ~Trim() { input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(head)); }
    } trim{input_, head};
    while (skip_ == 0 && input_.size() - head >= kHeaderSize) {
        Header header;
        std::copy_n(input_.begin() + static_cast<std::ptrdiff_t>(head), kHeaderSize, header.begin());
        head += kHeaderSize;
        act(header);
        skip();
    }
}

void SimDisplayStream::act(const Header& header)
{
    if (answer(header))
        return;
    switch (header[0]) {
    case 0:
    case 1:
    case 2:
    case 15:
    case 16:
    case 17:
    case 18:
    case 22:
        skip_ = lengthOf(header);
        break;
    case 9: {
        const uint8_t none[2] = {0, 0};
        append(none, sizeof none);
        break;
    }
    case 14: {
        const uint8_t length[2] = {static_cast<uint8_t>(kRecordSize), 0};
        append(length, sizeof length);
        append(record_.data(), record_.size());
        break;
    }
    case 19:
        append(boot_.data(), boot_.size());
        break;
    default:
        unknown(header);
        break;
    }
}

bool SimDisplayStream::answer(const Header&) { return false; }
void SimDisplayStream::unknown(const Header&) {}
void SimDisplayStream::payload(const uint8_t*, size_t) {}
