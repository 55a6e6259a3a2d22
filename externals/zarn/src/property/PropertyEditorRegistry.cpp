/*
 * Keeps a process-wide table from a property's class to the functions that build and rebind its
 * editor. Registration and both lookups go through one accessor, so they share the same table, and
 * a class without an entry yields null.
 */
#include "zarn/property/PropertyEditorRegistry.h"

#include <unordered_map>

namespace zarn {

namespace {

struct RegisteredPropertyEditor {
    PropertyEditorBuilder builder = nullptr;
    PropertyEditorRebinder rebinder = nullptr;
};

std::unordered_map<std::type_index, RegisteredPropertyEditor>& propertyEditorBuilders()
{
    // Built on the first call, so registering from another file's static initialiser works
    // whatever the initialisation order.
    static std::unordered_map<std::type_index, RegisteredPropertyEditor> builders;
    return builders;
}

} // namespace

void registerPropertyEditor(std::type_index propertyClass, PropertyEditorBuilder builder,
                            PropertyEditorRebinder rebinder)
{
    // A null builder removes the entry together with its rebinder; otherwise a second registration
    // replaces both.
    if (builder == nullptr)
        propertyEditorBuilders().erase(propertyClass);
    else
        propertyEditorBuilders()[propertyClass] = {builder, rebinder};
}

PropertyEditorBuilder findPropertyEditor(std::type_index propertyClass) noexcept
{
    const auto& builders = propertyEditorBuilders();
    const auto found = builders.find(propertyClass);
    return found == builders.end() ? nullptr : found->second.builder;
}

// Null also for a class registered without a rebinder, so null here does not mean that no builder
// exists.
PropertyEditorRebinder findPropertyEditorRebinder(std::type_index propertyClass) noexcept
{
    const auto& builders = propertyEditorBuilders();
    const auto found = builders.find(propertyClass);
    return found == builders.end() ? nullptr : found->second.rebinder;
}

} // namespace zarn
