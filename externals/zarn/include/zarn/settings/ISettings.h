#pragma once
// zarn::ISettings: the settings store as the rest of the program reaches it.
// The application's user settings (zarn::Settings) implement it; settings
// properties load from it and save to it.

#include <functional>

#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

namespace zarn {

class ISettings {
public:
    // An empty variant (kind 1) removes the key and gives whether it was
    // there. A value equal to the stored one changes nothing and gives false;
    // any other value is stored, recorded for saving and gives true.
    virtual bool setValueForKey(const String& key, const Variant& value) = 0;
    // The stored value, or a copy of the default when the key is absent.
    virtual Variant valueForKey(const String& key, const Variant& defaultValue) const = 0;
    // Erases the key and records the removal; nothing when it is absent.
    virtual void clearValueForKey(const String& key) = 0;

    // Declared after the operations so that they keep the first three slots.
    virtual ~ISettings() = default;

    // The shorter names older callers use.
    bool setValue(const String& key, const Variant& value) { return setValueForKey(key, value); }
    Variant value(const String& key, const Variant& defaultValue) const { return valueForKey(key, defaultValue); }
    void remove(const String& key) { clearValueForKey(key); }
};

// The application's user settings store, or null while the application has
// installed no source (tools, tests, start-up before the store exists). The
// source is asked on every call, so the store may be made on first use.
ISettings* appUserSettings();
void setAppUserSettingsSource(std::function<ISettings*()> source);

} // namespace zarn
