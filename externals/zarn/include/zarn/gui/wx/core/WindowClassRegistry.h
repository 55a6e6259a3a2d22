#pragma once
// The dockable window classes, registered by static initialisers: class key
// to class name, and class name (in any letter case) to the factory.

#include <functional>
#include <optional>

#include "zarn/base/String.h"

class wxWindow;

namespace zarn::gui::wx {

using WindowFactory = std::function<wxWindow*(wxWindow* parent)>;

// Registering a key or a name again replaces the earlier entry.
void registerWindowClass(const String& classKey, const String& className, WindowFactory factory);

// The name as it was registered for the key.
std::optional<String> windowClassName(const String& classKey);
// The factory of a class name, whatever its letter case; empty when unknown.
WindowFactory windowClassFactory(const String& className);

} // namespace zarn::gui::wx
