#include "zarn/net/PipeMessage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace zarn::Message {

std::string readText(Record& record)
{
    if (!record.pos || record.pos >= record.end)
        throw RecordExceptionRead();
    const auto* nul = static_cast<const uint8_t*>(std::memchr(record.pos, 0, size_t(record.end - record.pos)));
    if (!nul)
        throw RecordExceptionRead();
    std::string text(reinterpret_cast<const char*>(record.pos), size_t(nul - record.pos));
    record.pos = nul + 1;
    return text;
}

void encodeHeader(uint8_t* out, uint16_t id, uint32_t length) noexcept
{
    out[0] = uint8_t(id);
    out[1] = uint8_t(id >> 8);
    for (int i = 0; i < 4; ++i)
        out[2 + i] = uint8_t(length >> (8 * i));
}

RecordWriter::RecordWriter(uint16_t id) : id_(id)
{
    chunks_.push_back(std::make_unique<std::vector<uint8_t>>(kHeaderSize));
}

void RecordWriter::append(const void* bytes, size_t count)
{
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        if (pos_ == chunkEnd_) {
            if (current_)
                filled_ += current_->size();
            const size_t size = std::max<size_t>(512, std::bit_ceil(count));
            chunks_.push_back(std::make_unique<std::vector<uint8_t>>(size));
            current_ = chunks_.back().get();
            pos_ = current_->data();
            chunkEnd_ = pos_ + size;
        }
        const size_t n = std::min(count, size_t(chunkEnd_ - pos_));
        std::memcpy(pos_, from, n);
        pos_ += n;
        from += n;
        count -= n;
    }
}

std::vector<std::pair<const uint8_t*, size_t>> RecordWriter::buffers()
{
    const size_t body = length();
    if (body > std::numeric_limits<uint32_t>::max())
        throw std::length_error("RecordWriter::buffers: message body too long");
    encodeHeader(chunks_[0]->data(), id_, uint32_t(body));
    std::vector<std::pair<const uint8_t*, size_t>> out;
    out.emplace_back(chunks_[0]->data(), kHeaderSize);
    for (size_t i = 1; i < chunks_.size(); ++i) {
        const size_t used = chunks_[i].get() == current_ ? size_t(pos_ - current_->data()) : chunks_[i]->size();
        if (used)
            out.emplace_back(chunks_[i]->data(), used);
    }
    return out;
}

} // namespace zarn::Message
