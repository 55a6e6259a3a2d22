#include <screens/gauges/GaugeDropText.h>

#include "zarn/markup/Dom.h"
#include "zarn/markup/DomComposite.h"
#include "zarn/markup/DomElement.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace GaugeDropText {

zarn::String forKind(uint16_t code)
{
    return zarn::fromUtf8("<vs:create_gauge type=\"" + std::to_string(code) + "\"/>");
}

std::optional<uint16_t> typeCode(const zarn::String& text)
{
    zarn::Dom dom;
    if (!dom.readXml(text))
        return std::nullopt;
    for (const auto& node : dom.root().children()) {
        const zarn::DomElement* element = node->asElement();
        if (!element || element->name() != zarn::String(u"vs:create_gauge"))
            continue;
        bool found = false;
        const zarn::String type = element->attribute(zarn::String(u"type"), &found);
        const std::string digits = zarn::toUtf8(std::u16string_view(type));
        // Plain digits only: from_chars alone would take no sign but stop at a blank.
        if (!found || digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return c >= '0' && c <= '9';
            }))
            return std::nullopt;
        uint16_t code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        return code;
    }
    return std::nullopt;
}

} // namespace GaugeDropText
