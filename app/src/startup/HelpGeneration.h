#pragma once
// Help-generation mode: screenshots for the help pages are taken by a tool
// that starts the program in a fixed user folder of its own.

#include "zarn/base/String.h"

namespace helpgen {

// The tool's fixed user: the per-user files go below it ("/home/ZARN/.config"
// and "/home/ZARN/Documents"), whoever runs the program.
inline constexpr char16_t kUserFolder[] = u"/home/ZARN";
inline constexpr char16_t kSwitchName[] = u"ZARN_HELPGEN_AUTOMATED";

// The tool's named mutex: "ZARN_HELPGEN_AUTOMATED.lock" in the runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder), held by the tool.
zarn::String mutexPath();

// The mode as the environment asks for it: the tool's mutex held, else the
// variable ZARN_HELPGEN_AUTOMATED read as a boolean (a text that is no
// boolean, and an unset variable, mean off).
bool requestedByEnvironment();
bool requestedByEnvironment(const zarn::String& mutexFile, const char* variable);

// Points the roaming and documents folders into userFolder. When the folder
// does not exist, changes nothing and answers the message that ends start-up.
zarn::String redirectUserFolders(const zarn::String& userFolder = kUserFolder);

} // namespace helpgen
