#include "zarn/gui/wx/core/WindowClassRegistry.h"

#include <cctype>
#include <map>
#include <mutex>
#include <unordered_map>

namespace zarn::gui::wx {

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<String, String, StringHash> names;
    std::map<String, WindowFactory> factories;
};

// Made on first use: registration runs from static initialisers of other files.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// Single-character lower-casing as the C library does it: ASCII letters only.
String lowerName(const String& name)
{
    String lower = name;
    for (char16_t& c : lower)
        if (c < 0x80)
            c = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

void registerWindowClass(const String& classKey, const String& className, WindowFactory factory)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.names[classKey] = className;
    r.factories[lowerName(className)] = std::move(factory);
}

std::optional<String> windowClassName(const String& classKey)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    const auto found = r.names.find(classKey);
    if (found == r.names.end())
        return std::nullopt;
    return found->second;
}

WindowFactory windowClassFactory(const String& className)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    const auto found = r.factories.find(lowerName(className));
    return found != r.factories.end() ? found->second : WindowFactory();
}

} // namespace zarn::gui::wx
