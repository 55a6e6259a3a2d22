#pragma once
// The program's command line: the help-generation switch, the automation
// switches and the files named on it.

#include <optional>
#include <vector>

#include "zarn/base/String.h"

enum class AutomationSwitch { Embedding, Automated, Unregister, Regserver };

struct StartupSwitches {
    bool helpGeneration = false;
    bool embedding = false;
    bool automated = false;
    bool unregister = false;
    bool regserver = false;
    // Arguments that are no switch, in order: files to open.
    std::vector<zarn::String> files;
    // Arguments that begin like a switch but are none; logged and ignored.
    std::vector<zarn::String> unknown;

    bool startedByAutomation() const noexcept { return embedding || automated; }
    bool anyAutomation() const noexcept { return embedding || automated || unregister || regserver; }
};

// An argument that begins with "--helpgen" (exactly, case-sensitive).
bool isHelpGenerationSwitch(const zarn::String& argument);
// "-" or "/" followed by one of the four names in any case; nothing otherwise
// (so "--embedding" and a bare "embedding" are no switch).
std::optional<AutomationSwitch> automationSwitchOf(const zarn::String& argument);
// "COM embedding", "COM automated", "COM unregister" or "COM regserver".
const char* automationSwitchLogLine(AutomationSwitch which) noexcept;
// The name as written after the sign: "embedding" ...
const char16_t* automationSwitchName(AutomationSwitch which) noexcept;

// The arguments after the program's name.
StartupSwitches parseStartupSwitches(const std::vector<zarn::String>& arguments);
