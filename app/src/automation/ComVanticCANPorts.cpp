#include "automation/ComVanticCANPorts.h"

#include "automation/AutomationFrame.h"
#include "zarn/base/Format.h"
#include "zarn/model/ModelIndex.h"

namespace vantic::automation {

const std::string ComVanticCANPorts::kInterface =
    "<interface name='ZarnVanticStudio.IVanticCANPorts'>"
    "<method name='Refresh'/>"
    "<property name='Count' type='u' access='read'/>"
    "<method name='NameAt'><arg type='u' name='index' direction='in'/><arg type='s' direction='out'/></method>"
    "<method name='IdentifierAt'><arg type='u' name='index' direction='in'/><arg type='s' direction='out'/></method>"
    "<property name='IncludePCAN_ISA' type='i' access='readwrite'/>"
    "<property name='IncludeKvaserVirtual' type='i' access='readwrite'/>"
    "</interface>";

ComVanticCANPorts::ComVanticCANPorts() : ComDispatchObject(kInterface)
{
    model_.setExcludePcanIsa(true);
    model_.setExcludeKvaserVirtual(true);
    model_.refresh();
}

std::vector<pa::Arg> ComVanticCANPorts::dispatch(const pa::Call& call)
{
    CallFrame frame;
    if (call.member == "Refresh") {
        model_.refresh();
        return {};
    }
    const unsigned index = call.args.at(0).value.toUInt();
    const int count = model_.rowCount(zarn::ModelIndex::invalid());
    if (index >= static_cast<unsigned>(count))
        fail(pa::ErrorCode::InvalidArg, zarn::format(u"No CAN port at index %0 (the list holds %1).")
                                            .argULong(index)
                                            .argULong(static_cast<uint32_t>(count))
                                            .str());
    const zarn::CanPortID& port = model_.item(static_cast<int>(index));
    if (call.member == "NameAt")
        return {pa::Arg(zarn::Variant(port.name))};
    return {pa::Arg(zarn::Variant(zarn::fromUtf8(port.description)))};
}

pa::Arg ComVanticCANPorts::get(const pa::Call& call)
{
    if (call.member == "Count")
        return pa::Arg(zarn::Variant(static_cast<unsigned>(model_.rowCount(zarn::ModelIndex::invalid()))));
    if (call.member == "IncludePCAN_ISA")
        return pa::Arg(zarn::Variant(model_.excludePcanIsa() ? 0 : 1));
    return pa::Arg(zarn::Variant(model_.excludeKvaserVirtual() ? 0 : 1));
}

void ComVanticCANPorts::put(const pa::Call& call, const pa::Arg& value)
{
    const bool include = value.value.toInt() != 0;
    if (call.member == "IncludePCAN_ISA")
        model_.setExcludePcanIsa(!include);
    else
        model_.setExcludeKvaserVirtual(!include);
}

} // namespace vantic::automation
