#pragma once
// The choices of a locked-setup export, made on the GUI thread and handed to
// the export job as a value. The password lives only here and in the job.

#include "zarn/base/String.h"

#include <string>

struct LockedSetupOptions {
    bool embedName = true;
    zarn::String name;
    bool embedSource = false;
    // UTF-8; wiped when the options are destroyed.
    std::string password;

    LockedSetupOptions() = default;
    LockedSetupOptions(const LockedSetupOptions& other) = default;
    LockedSetupOptions& operator=(const LockedSetupOptions& other);
    LockedSetupOptions(LockedSetupOptions&& other) noexcept;
    LockedSetupOptions& operator=(LockedSetupOptions&& other) noexcept;
    ~LockedSetupOptions();
};

// The state of the options dialog's controls, from its check boxes and texts.
struct LockedSetupOptionsControls {
    bool nameEnabled = true;
    bool passwordEnabled = false;
    bool okEnabled = true;
    // Set when "Show Password" is to be cleared and the edits masked again.
    bool resetShowPassword = true;
};

// OK needs, when the source is embedded, a non-empty password typed the same
// twice (exact, case-sensitive).
LockedSetupOptionsControls lockedSetupOptionsControls(bool embedName, bool embedSource, const zarn::String& password,
                                                      const zarn::String& confirm);

// True when the options can start an export.
bool lockedSetupOptionsValid(const LockedSetupOptions& options);

// Overwrites the text's characters before it is released.
void wipeSecret(std::string& text) noexcept;
void wipeSecret(zarn::String& text) noexcept;
