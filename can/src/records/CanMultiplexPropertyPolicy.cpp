#include <can/records/CanMultiplexPropertyPolicy.h>

#include "zarn/base/Format.h"

#include <cstdint>
#include <limits>

namespace can {

// Named: the unity build puts this file beside others with helpers of their own.
namespace multiplexpolicy {

bool sameWord(const zarn::String& typed, const char16_t* word)
{
    const zarn::String lower = zarn::toLower(typed);
    return lower == zarn::toLower(zarn::String(word)) || lower == zarn::toLower(zarn::translate(word).str());
}

// The index after "m=": decimal digits only, at most 32 bits.
bool readIndex(const zarn::String& text, std::size_t from, uint32_t& out)
{
    if (from >= text.size())
        return false;
    uint64_t value = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - u'0');
        if (value > std::numeric_limits<uint32_t>::max())
            return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

// The part of the translated "m=%0" before the index, lower case.
zarn::String indexPrefix()
{
    zarn::String pattern = zarn::toLower(zarn::translate(u"m=%0").str());
    const std::size_t at = pattern.find(zarn::String(u"%0"));
    return at == zarn::String::npos ? zarn::String(u"m=") : pattern.substr(0, at);
}

bool startsWith(const zarn::String& text, const zarn::String& prefix)
{
    return !prefix.empty() && text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

} // namespace multiplexpolicy

zarn::String CanMultiplexPropertyPolicy::text(const CanMultiplexor& value)
{
    switch (value.mode) {
    case CanMultiplexor::Multiplexor:
        return zarn::translate(u"Multiplexor").str();
    case CanMultiplexor::Multiplexed:
        return zarn::translate(u"m=%0").arg(zarn::String::number(static_cast<long long>(value.index))).str();
    default:
        return zarn::translate(u"Off").str();
    }
}

bool CanMultiplexPropertyPolicy::parse(const zarn::String& typed, CanMultiplexor& value) const
{
    zarn::String text = typed;
    text.trim();
    if (multiplexpolicy::sameWord(text, u"Off")) {
        value = CanMultiplexor{};
        return true;
    }
    if (multiplexpolicy::sameWord(text, u"Multiplexor")) {
        value = CanMultiplexor{CanMultiplexor::Multiplexor, 0};
        return true;
    }
    const zarn::String lower = zarn::toLower(text);
    for (const zarn::String& prefix : {multiplexpolicy::indexPrefix(), zarn::String(u"m=")}) {
        uint32_t index = 0;
        if (multiplexpolicy::startsWith(lower, prefix) && multiplexpolicy::readIndex(lower, prefix.size(), index)) {
            value = CanMultiplexor{CanMultiplexor::Multiplexed, index};
            return true;
        }
    }
    return false;
}

bool CanMultiplexPropertyPolicy::fromVariant(const zarn::Variant& value, CanMultiplexor& out) const
{
    return parse(value.toString(), out);
}

} // namespace can
