#include "export/locked/LockedSetupOptions.h"

#include <utility>

void wipeSecret(std::string& text) noexcept
{
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

void wipeSecret(zarn::String& text) noexcept
{
    volatile char16_t* p = text.data();
    for (size_t i = 0; i < text.size(); ++i)
        p[i] = 0;
    text.clear();
}

LockedSetupOptions& LockedSetupOptions::operator=(const LockedSetupOptions& other)
{
    if (this != &other) {
        wipeSecret(password);
        embedName = other.embedName;
        name = other.name;
        embedSource = other.embedSource;
        password = other.password;
    }
    return *this;
}

LockedSetupOptions::LockedSetupOptions(LockedSetupOptions&& other) noexcept
    : embedName(other.embedName), name(std::move(other.name)), embedSource(other.embedSource),
      password(other.password)
{
    wipeSecret(other.password);
}

LockedSetupOptions& LockedSetupOptions::operator=(LockedSetupOptions&& other) noexcept
{
    if (this != &other) {
        wipeSecret(password);
        embedName = other.embedName;
        name = std::move(other.name);
        embedSource = other.embedSource;
        password = other.password;
        wipeSecret(other.password);
    }
    return *this;
}

LockedSetupOptions::~LockedSetupOptions()
{
    wipeSecret(password);
}

LockedSetupOptionsControls lockedSetupOptionsControls(bool embedName, bool embedSource, const zarn::String& password,
                                                      const zarn::String& confirm)
{
    LockedSetupOptionsControls controls;
    controls.nameEnabled = embedName;
    controls.passwordEnabled = embedSource;
    controls.resetShowPassword = !embedSource;
    controls.okEnabled = !embedSource || (!password.empty() && password == confirm);
    return controls;
}

bool lockedSetupOptionsValid(const LockedSetupOptions& options)
{
    return !options.embedSource || !options.password.empty();
}
