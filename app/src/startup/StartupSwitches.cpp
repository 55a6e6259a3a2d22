#include "StartupSwitches.h"

#include "zarn/base/String.h"

namespace {

constexpr std::u16string_view kHelpGenerationPrefix = u"--helpgen";

struct StartupSwitchName {
    AutomationSwitch which;
    std::u16string_view name;
    const char* logLine;
};

// In the order they are compared.
constexpr StartupSwitchName kStartupSwitchNames[] = {
    {AutomationSwitch::Embedding, u"embedding", "COM embedding"},
    {AutomationSwitch::Automated, u"automated", "COM automated"},
    {AutomationSwitch::Unregister, u"unregister", "COM unregister"},
    {AutomationSwitch::Regserver, u"regserver", "COM regserver"},
};

char16_t startupSwitchLower(char16_t c) noexcept
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool isHelpGenerationSwitch(const zarn::String& argument)
{
    return std::u16string_view(argument.data(), argument.size()).starts_with(kHelpGenerationPrefix);
}

std::optional<AutomationSwitch> automationSwitchOf(const zarn::String& argument)
{
    if (argument.size() < 2 || (argument[0] != u'-' && argument[0] != u'/'))
        return std::nullopt;
    std::u16string rest;
    rest.reserve(argument.size() - 1);
    for (size_t i = 1; i < argument.size(); ++i)
        rest.push_back(startupSwitchLower(argument[i]));
    for (const auto& entry : kStartupSwitchNames)
        if (rest == entry.name)
            return entry.which;
    return std::nullopt;
}

const char* automationSwitchLogLine(AutomationSwitch which) noexcept
{
    for (const auto& entry : kStartupSwitchNames)
        if (entry.which == which)
            return entry.logLine;
    return "";
}

const char16_t* automationSwitchName(AutomationSwitch which) noexcept
{
    for (const auto& entry : kStartupSwitchNames)
        if (entry.which == which)
            return entry.name.data();
    return u"";
}

StartupSwitches parseStartupSwitches(const std::vector<zarn::String>& arguments)
{
    StartupSwitches switches;
    for (const zarn::String& argument : arguments) {
        if (isHelpGenerationSwitch(argument)) {
            switches.helpGeneration = true;
            continue;
        }
        if (const auto which = automationSwitchOf(argument)) {
            switch (*which) {
            case AutomationSwitch::Embedding: switches.embedding = true; break;
            case AutomationSwitch::Automated: switches.automated = true; break;
            case AutomationSwitch::Unregister: switches.unregister = true; break;
            case AutomationSwitch::Regserver: switches.regserver = true; break;
            }
            continue;
        }
        if (argument.empty())
            continue;
        // Paths here begin with "/", so only a leading minus marks an option.
        if (argument[0] == u'-')
            switches.unknown.push_back(argument);
        else
            switches.files.push_back(argument);
    }
    return switches;
}
