#include "panels/docking/DockComponentRegistry.h"

namespace vantic::panels {

DockComponentRegistry& DockComponentRegistry::instance()
{
    static DockComponentRegistry registry;
    return registry;
}

void DockComponentRegistry::registerClass(std::type_index type, const zarn::String& name, Factory factory)
{
    names_.insert_or_assign(type, name);
    factories_.insert_or_assign(name, std::move(factory));
}

DockComponentPtr DockComponentRegistry::create(const zarn::String& name) const
{
    const auto found = factories_.find(name);
    if (found == factories_.end() || !found->second)
        return {};
    return DockComponentPtr(found->second());
}

zarn::String DockComponentRegistry::className(const DockComponent& component) const
{
    const auto found = names_.find(std::type_index(typeid(component)));
    return found != names_.end() ? found->second : zarn::String();
}

} // namespace vantic::panels
