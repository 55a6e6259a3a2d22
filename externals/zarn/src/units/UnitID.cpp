#include "zarn/units/UnitID.h"

namespace zarn::units {

UnitID::UnitID(const String& text)
{
    parse(text);
}

UnitID::UnitID(const String& mainPart, const String& prefix) : mainPart(mainPart), prefix(prefix) {}

void UnitID::parse(const String& text)
{
    mainPart.clear();
    prefix.clear();
    suffix.clear();
    const auto colon = text.find(u':');
    if (colon == String::npos) {
        mainPart = text;
        return;
    }
    prefix = text.substr(0, colon);
    const auto next = text.find(u':', colon + 1);
    if (next == String::npos) {
        mainPart = text.substr(colon + 1);
        return;
    }
    mainPart = text.substr(colon + 1, next - colon - 1);
    suffix = text.substr(next + 1);
}

String UnitID::toString() const
{
    if (prefix.empty() && suffix.empty())
        return mainPart;
    String text = prefix;
    text += u':';
    text += mainPart;
    if (!suffix.empty()) {
        text += u':';
        text += suffix;
    }
    return text;
}

bool operator==(const UnitID& a, const UnitID& b) noexcept
{
    return &a == &b || (a.mainPart == b.mainPart && a.prefix == b.prefix && a.suffix == b.suffix);
}

} // namespace zarn::units
