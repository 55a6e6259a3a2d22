/*
 * Looks up PNG program resources by name and picks the variant that suits the theme. Without the
 * dark flag the plain picture is used. With it, a picture whose name has "dark-" in front is
 * preferred, and failing that the light one is returned or wrapped in a source made for the dark
 * theme.
 */
#include "zarn/gui/wx/icons/ThemedResource.h"

#include "zarn/resource/AppObject.h"
#include "zarn/resource/ResourceLookup.h"
#include "zarn/gui/wx/icons/IconSourceAutoTheme.h"
#include "zarn/gui/wx/icons/IconSourceInverted.h"
#include "zarn/gui/wx/icons/IconSourcePngResource.h"
#include "zarn/gui/wx/icons/IconSourceResource.h"

namespace zarn {

using gui::wx::IconSourceRef;

IconSourceRef findPngSource(const String& resourceName, const String& displayName)
{
    const ResourceProvider& provider = getResourceProvider();
    std::string name = toUtf8(resourceName);
    // The name as given wins; otherwise it is tried with two underscores in front, so "save" may
    // be found as "__save".
    if (provider.find("png", name) == nullptr) {
        name = "__" + name;
        if (provider.find("png", name) == nullptr)
            return {};
    }
    // The named wrapper marks a program resource, so that a description
    // stores only its name.
    String found = fromUtf8(name);
    return IconSourceRef(std::make_shared<gui::wx::IconSourceResource>(
                             gui::wx::IconSourcePngResource::create(std::move(name), provider), std::move(found)),
                         displayName);
}

IconSourceRef FindPng(const String& name)
{
    IconSourceRef icon = findPngSource(name, name);
    if (icon.isEmpty())
        reportResourceFailure(2, u"FindPng: Resource not found: " + name);
    return icon;
}

IconSourceRef findThemedResource(const String& name)
{
    if (darkThemeFlag() == 0)
        return FindPng(name);
    // A missing dark picture is an ordinary case, so the lookup that reports nothing is used here.
    IconSourceRef dark = findPngSource(u"dark-" + name, name);
    if (!dark.isEmpty())
        return dark;
    IconSourceRef light = FindPng(name);
    // A source whose name starts with two underscores is used unchanged in the dark theme.
    if (light.isEmpty() || light.source()->name().starts_with(u"__"))
        return light;
    return IconSourceRef(std::make_shared<gui::wx::IconSourceAutoTheme>(light.source()), name);
}

IconSourceRef findThemedImage(const String& name)
{
    // Asked first so that a missing light picture is reported in either theme.
    IconSourceRef light = FindPng(name);
    if (darkThemeFlag() == 0)
        return light;
    IconSourceRef dark = findPngSource(u"dark-" + name, name);
    if (!dark.isEmpty())
        return dark;
    if (light.isEmpty())
        return {};
    return IconSourceRef(std::make_shared<gui::wx::IconSourceInverted>(light.source(), u"dark-" + name), name);
}

} // namespace zarn
