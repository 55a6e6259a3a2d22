/*
 * Holds one finding of a setup check and decides when it is out of date. The algorithm keeps a
 * generation counter; touch() copies its present value into the item, and the item turns stale
 * once the counter has moved past that copy. The key is a digest of level and text alone, so
 * findings that differ only in location share one.
 */
#include <setup/checks/SetupCheckItem.h>

#include <setup/checks/SetupCheckAlgorithm.h>

#include "zarn/crypto/Digest.h"
#include "zarn/text/NumberText.h"

#include <utility>
#include <vector>

SetupCheckAlgorithm::~SetupCheckAlgorithm() = default;

SetupCheckItem::SetupCheckItem(SetupCheckAlgorithm* algorithm, int32_t level, zarn::String text,
                               SetupLocation location, bool sticky)
    : algorithm_(algorithm), level_(level), text_(std::move(text)), location_(std::move(location)), sticky_(sticky)
{
}

std::string SetupCheckItem::keyOf(int32_t level, const zarn::String& text)
{
    // The bytes are spelt out so that the key is the same on any host.
    std::vector<uint8_t> bytes;
    // Four bytes for the level and two per UTF-16 unit, low byte first: level 1 with "A" gives 01
    // 00 00 00 41 00.
    bytes.reserve(4 + 2 * text.size());
    const auto word = static_cast<uint32_t>(level);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(word >> shift));
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    const zarn::Sha1Digest digest = zarn::sha1Digest(bytes.data(), bytes.size());
    return zarn::toHex(digest.data(), digest.size());
}

const std::string& SetupCheckItem::key() const
{
    if (key_.empty())
        key_ = keyOf(level_, text_);
    return key_;
}

bool SetupCheckItem::isStale() const noexcept
{
    // Sticky items and items without an algorithm do not go stale.
    return !sticky_ && algorithm_ && generation_ < algorithm_->generation();
}

void SetupCheckItem::touch() noexcept
{
    if (algorithm_)
        generation_ = algorithm_->generation();
}

void SetupCheckItem::takeOver(SetupCheckItem&& other) noexcept
{
    algorithm_ = other.algorithm_;
    level_ = other.level_;
    text_ = std::move(other.text_);
    location_ = std::move(other.location_);
    sticky_ = other.sticky_;
    // The cached key moves with the level and text it was made from; an empty one is computed on
    // the next request.
    key_ = std::move(other.key_);
    generation_ = other.generation_;
}
