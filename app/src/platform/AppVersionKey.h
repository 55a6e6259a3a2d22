#pragma once
// The per-user registry key that remembers which program version last ran:
// HKEY_CURRENT_USER\Software\ZARN\VanticStudio\version, value "current".
// Registry failures never leave it.

#include "platform/registry/RegistryKey.h"

class AppVersionKey {
public:
    AppVersionKey() = default;
    AppVersionKey(const AppVersionKey&) = delete;
    AppVersionKey& operator=(const AppVersionKey&) = delete;

    // Opens, creating when missing; false on any failure.
    bool open();
    bool isOpen() const noexcept { return opened_; }
    // Empty when closed or the value is missing or unreadable.
    zarn::String current() const;
    // Nothing when closed; failures are ignored.
    void setCurrent(const zarn::String& version);

private:
    bool opened_ = false;
    zarn::RegistryKey key_;
};
