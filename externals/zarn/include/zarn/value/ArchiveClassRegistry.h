#pragma once
// zarn::ArchiveClassRegistry: the classes of one polymorphic family that an
// archive may hold, each under a registered name. A member of the family is
// saved with its class name in the attribute "class" followed by its own
// fields, and loaded by creating an object of the named class first.

#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/io/Archive.h"

namespace zarn {

// ArchiveException "Unrecognized type when writing, '%1'" naming the type.
[[noreturn]] void throwUnrecognizedArchiveType(const std::type_info& type);

template <typename Base>
class ArchiveClassRegistry {
public:
    using Factory = std::function<RCPtr<Base>()>;

    // A class registered again replaces its earlier name and factory.
    void add(std::type_index type, const String& name, Factory factory)
    {
        names_[type] = name;
        factories_[name] = std::move(factory);
    }
    template <typename T>
        requires std::is_base_of_v<Base, T>
    void add(const String& name)
    {
        add(typeid(T), name, [] { return RCPtr<Base>(new T()); });
    }

    // Null for a type never registered.
    const String* nameOf(std::type_index type) const
    {
        const auto it = names_.find(type);
        return it == names_.end() ? nullptr : &it->second;
    }
    // An empty pointer for a name never registered.
    RCPtr<Base> create(const String& name) const
    {
        const auto it = factories_.find(name);
        return it == factories_.end() ? RCPtr<Base>() : it->second();
    }

private:
    std::unordered_map<std::type_index, String> names_;
    std::map<String, Factory> factories_;
};

// Loading: an unknown or missing class name gives an empty pointer and reads
// nothing more; a known one creates the object and lets it read itself, and
// the pointer takes it only when that succeeded. Saving: an empty pointer
// writes nothing; an unregistered class throws (throwUnrecognizedArchiveType).
template <typename Base>
void serializePolymorphic(Archive& archive, RCPtr<Base>& object, const ArchiveClassRegistry<Base>& registry)
{
    if (archive.isReading()) {
        String name;
        serializeAttribute(archive, L"class", name);
        RCPtr<Base> created = registry.create(name);
        if (created)
            created->serialize(archive);
        object = std::move(created);
        return;
    }
    if (!object)
        return;
    const String* name = registry.nameOf(typeid(*object));
    if (name == nullptr)
        throwUnrecognizedArchiveType(typeid(*object));
    String text = *name;
    serializeAttribute(archive, L"class", text);
    object->serialize(archive);
}

} // namespace zarn
