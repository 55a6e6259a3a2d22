#pragma once
// The theme the program starts in, read from the theme store.

#include "zarn/base/String.h"

struct StartupTheme {
    bool dark = true;
    // Why the store could not be read; empty when it could.
    zarn::String error;
};

// The dark-theme flag of the store at path: dark when the store or the flag is
// missing, and when the file cannot be read (error then says why; the store
// keeps a copy of it aside).
StartupTheme readStartupTheme(const zarn::String& path);
