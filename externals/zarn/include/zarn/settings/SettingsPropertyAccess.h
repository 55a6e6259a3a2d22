#pragma once
// Typed access to one setting: its key path and default, over the store that
// keeps it, so a caller reads and writes without repeating either.

#include "zarn/base/String.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace zarn {

class SettingsPropertyAccess {
public:
    // The store outlives the access object.
    SettingsPropertyAccess(ISettings& store, String keyPath, Variant defaultValue)
        : store_(&store), keyPath_(std::move(keyPath)), defaultValue_(std::move(defaultValue))
    {
    }

    void set(const Variant& value) { store_->setValueForKey(keyPath_, value); }
    Variant get() const { return store_->valueForKey(keyPath_, defaultValue_); }

    const String& keyPath() const noexcept { return keyPath_; }
    const Variant& defaultValue() const noexcept { return defaultValue_; }

private:
    ISettings* store_;
    String keyPath_;
    Variant defaultValue_;
};

// The text of a user setting, the default text when the key is absent.
inline String userSettingText(const ISettings& settings, const String& key, const String& defaultText)
{
    return settings.valueForKey(key, Variant(defaultText)).toString();
}

} // namespace zarn
