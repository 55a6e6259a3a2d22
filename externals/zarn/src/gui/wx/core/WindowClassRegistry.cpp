#include "zarn/gui/wx/core/WindowClassRegistry.h"

#include <cctype>

#include <wx/window.h>

namespace zarn::gui::wx {

namespace {

// Single-character lower-casing as the C library does it: ASCII letters only.
String windowClassLowerName(const String& name)
{
    String lower = name;
    for (char16_t& c : lower)
        if (c < 0x80)
            c = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

WindowClassRegistry& WindowClassRegistry::dockComponents()
{
    static WindowClassRegistry instance;
    return instance;
}

WindowClassRegistry& WindowClassRegistry::windows()
{
    static WindowClassRegistry instance;
    return instance;
}

void WindowClassRegistry::registerClass(std::type_index type, const String& className, WindowFactory factory)
{
    std::lock_guard guard(lock_);
    typeNames_.insert_or_assign(type, className);
    creators_[windowClassLowerName(className)] = std::move(factory);
}

std::optional<String> WindowClassRegistry::className(std::type_index type) const
{
    std::lock_guard guard(lock_);
    const auto found = typeNames_.find(type);
    if (found == typeNames_.end())
        return std::nullopt;
    return found->second;
}

std::optional<String> WindowClassRegistry::className(const wxWindow& window) const
{
    return className(std::type_index(typeid(window)));
}

WindowFactory WindowClassRegistry::creator(const String& className) const
{
    std::lock_guard guard(lock_);
    const auto found = creators_.find(windowClassLowerName(className));
    return found != creators_.end() ? found->second : WindowFactory();
}

void WindowClassRegistry::registerKey(const String& classKey, const String& className, WindowFactory factory)
{
    std::lock_guard guard(lock_);
    keyNames_[classKey] = className;
    creators_[windowClassLowerName(className)] = std::move(factory);
}

std::optional<String> WindowClassRegistry::classNameOfKey(const String& classKey) const
{
    std::lock_guard guard(lock_);
    const auto found = keyNames_.find(classKey);
    if (found == keyNames_.end())
        return std::nullopt;
    return found->second;
}

void registerWindowClass(const String& classKey, const String& className, WindowFactory factory)
{
    WindowClassRegistry::dockComponents().registerKey(classKey, className, std::move(factory));
}

std::optional<String> windowClassName(const String& classKey)
{
    return WindowClassRegistry::dockComponents().classNameOfKey(classKey);
}

WindowFactory windowClassFactory(const String& className)
{
    return WindowClassRegistry::dockComponents().creator(className);
}

} // namespace zarn::gui::wx
