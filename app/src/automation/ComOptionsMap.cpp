#include "automation/ComOptionsMap.h"

#include "zarn/base/Format.h"

namespace vantic::automation {

const std::string ComOptionsMap::kInterface =
    "<interface name='ZarnVanticStudio.IVanticOptionsMap'>"
    "<method name='GetProperty'><arg type='s' name='name' direction='in'/><arg type='v' direction='out'/></method>"
    "<method name='SetProperty'><arg type='s' name='name' direction='in'/>"
    "<arg type='v' name='value' direction='in'/></method>"
    "</interface>";

std::vector<pa::Arg> ComOptionsMap::dispatch(const pa::Call& call)
{
    const zarn::String name = call.args.at(0).value.toString();
    if (call.member == "GetProperty") {
        const auto it = values_.find(name);
        if (it == values_.end())
            fail(pa::ErrorCode::MemberNotFound, zarn::format(u"No option \"%0\" in this map.").arg(name).str());
        return {pa::Arg(it->second)};
    }
    // An object or a dictionary is no option value.
    const pa::Arg& value = call.args.at(1);
    if (value.isObject())
        fail(pa::ErrorCode::InvalidArg, zarn::format(u"The option \"%0\" cannot hold an object.").arg(name).str());
    values_[name] = value.value;
    return {};
}

} // namespace vantic::automation
