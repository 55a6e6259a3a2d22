/*
 * Recognises dragged gauge text and extracts the gauge kind from it. isGaugeDragText() is a cheap
 * prefix test, while gaugeKind() parses the XML and yields nothing on any failure.
 */
#include <screens/pages/GaugeDropText.h>

#include "zarn/markup/Dom.h"
#include "zarn/markup/DomElement.h"

namespace GaugeDropText {

bool isGaugeDragText(const zarn::String& text) { return text.starts_with(u"<vs:create_gauge"); }

std::optional<uint16_t> gaugeKind(const zarn::String& text)
{
    zarn::Dom dom;
    if (!dom.readXml(text))
        return std::nullopt;
    const zarn::DomElement* element = dom.root().findChildElement(u"vs:create_gauge");
    if (element == nullptr)
        return std::nullopt;
    bool found = false;
    const zarn::String type = element->attribute(u"type", &found);
    if (!found || type.empty())
        return std::nullopt;
    // Digits only: no sign, blanks or base prefix.
    for (const char16_t c : type)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const unsigned int kind = type.toUInt(&ok);
    // The kind must fit 16 bits: 65535 is accepted, 65536 is refused rather than cut down to 0.
    if (!ok || kind > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(kind);
}

} // namespace GaugeDropText
