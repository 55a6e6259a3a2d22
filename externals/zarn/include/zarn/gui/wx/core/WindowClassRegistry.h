#pragma once
// The classes whose windows are archived by class name and made again from
// it: one registry for the dock layout's components and one for the windows
// of the workspace. Each maps a window's run-time type to its archived class
// name, and a class name (in any letter case) to the function that makes it.
// Registration runs at start-up; nothing is removed.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "zarn/base/String.h"

class wxWindow;

namespace zarn::gui::wx {

using WindowFactory = std::function<wxWindow*(wxWindow* parent)>;

class WindowClassRegistry {
public:
    // Made on first use, also from other files' static initialisers.
    static WindowClassRegistry& dockComponents();
    // The windows archived in the workspace under "window".
    static WindowClassRegistry& windows();

    // Registering a type or a name again replaces the earlier entry.
    void registerClass(std::type_index type, const String& className, WindowFactory factory);
    template <typename T>
    void registerClass(const String& className, WindowFactory factory)
    {
        registerClass(std::type_index(typeid(T)), className, std::move(factory));
    }

    // The name the window's own (most derived) class was registered under.
    std::optional<String> className(std::type_index type) const;
    std::optional<String> className(const wxWindow& window) const;
    // The factory of a class name, whatever its letter case; empty when unknown.
    WindowFactory creator(const String& className) const;

    // Keys other than run-time types, for classes registered by a key of their own.
    void registerKey(const String& classKey, const String& className, WindowFactory factory);
    std::optional<String> classNameOfKey(const String& classKey) const;

private:
    WindowClassRegistry() = default;

    mutable std::mutex lock_;
    std::unordered_map<std::type_index, String> typeNames_;
    std::unordered_map<String, String, StringHash> keyNames_;
    std::map<String, WindowFactory> creators_;
};

// The dock components' registry by class key.
void registerWindowClass(const String& classKey, const String& className, WindowFactory factory);
// The same by the window's run-time type, so that a layout can also name a
// window it writes.
template <typename T>
void registerWindowClass(const String& className, WindowFactory factory)
{
    WindowClassRegistry::dockComponents().registerClass<T>(className, std::move(factory));
}
// The name as it was registered for the key.
std::optional<String> windowClassName(const String& classKey);
// The factory of a class name, whatever its letter case; empty when unknown.
WindowFactory windowClassFactory(const String& className);

} // namespace zarn::gui::wx
