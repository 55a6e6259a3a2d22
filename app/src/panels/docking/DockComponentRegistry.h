#pragma once
// The dock component classes a layout file can name: each component type
// under its class name, and a factory per name that makes an empty one.
// Filled at start-up, read afterwards; a later registration of a type or a
// name replaces the earlier one. Names compare exactly.

#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>

#include "panels/docking/DockComponent.h"
#include "zarn/base/String.h"

namespace vantic::panels {

class DockComponentRegistry {
public:
    using Factory = std::function<DockComponent*()>;

    static DockComponentRegistry& instance();

    void registerClass(std::type_index type, const zarn::String& name, Factory factory);
    template <typename T>
    void registerClass(const zarn::String& name)
    {
        registerClass(std::type_index(typeid(T)), name, [] { return static_cast<DockComponent*>(new T()); });
    }

    // A new component of that class; empty for a name never registered.
    DockComponentPtr create(const zarn::String& name) const;
    // The name of the component's own class; empty when not registered.
    zarn::String className(const DockComponent& component) const;

private:
    DockComponentRegistry() = default;

    std::map<std::type_index, zarn::String> names_;
    std::map<zarn::String, Factory> factories_;
};

} // namespace vantic::panels
