#include <opalite/IdentifierNameText.h>

#include <opalite5/IdentifierNames.h>

#include <string_view>

namespace {

zarn::String nameText(const char* name, std::string_view prefix, uint16_t id)
{
    if (!name)
        return u"_" + zarn::String::number(static_cast<long long>(id));
    std::string_view text(name);
    if (text.starts_with(prefix))
        text.remove_prefix(prefix.size());
    return zarn::toLower(zarn::String(text));
}

} // namespace

zarn::String tidNameText(uint16_t tid)
{
    return nameText(tidName(tid), "TID_", tid);
}

zarn::String vidNameText(uint16_t vid)
{
    return nameText(vidName(vid), "VID_", vid);
}
