#include "zarn/property/PropertyEditorRegistry.h"

#include <unordered_map>

namespace zarn {

namespace {

std::unordered_map<std::type_index, PropertyEditorBuilder>& propertyEditorBuilders()
{
    static std::unordered_map<std::type_index, PropertyEditorBuilder> builders;
    return builders;
}

} // namespace

void registerPropertyEditor(std::type_index propertyClass, PropertyEditorBuilder builder)
{
    if (builder == nullptr)
        propertyEditorBuilders().erase(propertyClass);
    else
        propertyEditorBuilders()[propertyClass] = builder;
}

PropertyEditorBuilder findPropertyEditor(std::type_index propertyClass) noexcept
{
    const auto& builders = propertyEditorBuilders();
    const auto found = builders.find(propertyClass);
    return found == builders.end() ? nullptr : found->second;
}

} // namespace zarn
