/*
 * Pins how command-line arguments are sorted at start-up. The first cases put single arguments to
 * the functions that recognise a switch; the last one gives whole lists to parseStartupSwitches
 * and checks the flags, the files and the unknown options that come out.
 */
#include <gtest/gtest.h>

#include "startup/StartupSwitches.h"

using zarn::String;

namespace {

// An expected nullopt means that the argument is not an automation switch.
struct SwitchCase {
    const char16_t* argument;
    std::optional<AutomationSwitch> expected;
};

} // namespace

TEST(StartupSwitchesTest, AutomationSwitchTable)
{
    // A switch is one dash or slash followed by the whole name in upper or lower case. A second
    // dash, a missing one or an extra character as in -regserver2 rules it out, and so a path that
    // starts with a slash is not mistaken for a switch.
    const SwitchCase cases[] = {
        {u"/EMBEDDING", AutomationSwitch::Embedding},
        {u"-Embedding", AutomationSwitch::Embedding},
        {u"-embedding", AutomationSwitch::Embedding},
        {u"--embedding", std::nullopt},
        {u"embedding", std::nullopt},
        {u"-automated", AutomationSwitch::Automated},
        {u"/Automated", AutomationSwitch::Automated},
        {u"-unregister", AutomationSwitch::Unregister},
        {u"/REGSERVER", AutomationSwitch::Regserver},
        {u"-regserver2", std::nullopt},
        {u"-", std::nullopt},
        {u"/", std::nullopt},
        {u"", std::nullopt},
        {u"/home/user/embedding", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(String(c.argument)));
        EXPECT_EQ(automationSwitchOf(String(c.argument)), c.expected);
    }
}

TEST(StartupSwitchesTest, LogLinesNameTheSwitch)
{
    EXPECT_STREQ(automationSwitchLogLine(AutomationSwitch::Embedding), "COM embedding");
    EXPECT_STREQ(automationSwitchLogLine(AutomationSwitch::Automated), "COM automated");
    EXPECT_STREQ(automationSwitchLogLine(AutomationSwitch::Unregister), "COM unregister");
    EXPECT_STREQ(automationSwitchLogLine(AutomationSwitch::Regserver), "COM regserver");
}

TEST(StartupSwitchesTest, HelpGenerationIsAnExactPrefix)
{
    // Whatever follows the prefix is accepted, but unlike the automation switches it is
    // case-sensitive and needs both dashes.
    EXPECT_TRUE(isHelpGenerationSwitch(u"--helpgen"));
    EXPECT_TRUE(isHelpGenerationSwitch(u"--helpgenerate=yes"));
    EXPECT_FALSE(isHelpGenerationSwitch(u"--HELPGEN"));
    EXPECT_FALSE(isHelpGenerationSwitch(u"-helpgen"));
    EXPECT_FALSE(isHelpGenerationSwitch(u"--help"));
}

TEST(StartupSwitchesTest, ParseSortsSwitchesFilesAndUnknownOptions)
{
    const StartupSwitches switches =
        parseStartupSwitches({u"/home/u/a.vx32.zvs", u"--helpgen", u"-Embedding", u"--verbose", u"b.zvs", u""});
    EXPECT_TRUE(switches.helpGeneration);
    EXPECT_TRUE(switches.embedding);
    EXPECT_TRUE(switches.startedByAutomation());
    EXPECT_TRUE(switches.anyAutomation());
    EXPECT_FALSE(switches.unregister);
    // Files keep their order, and the empty argument ends up neither here nor among the unknown
    // options.
    EXPECT_EQ(switches.files, (std::vector<String>{u"/home/u/a.vx32.zvs", u"b.zvs"}));
    EXPECT_EQ(switches.unknown, (std::vector<String>{u"--verbose"}));

    const StartupSwitches both = parseStartupSwitches({u"-regserver", u"-unregister"});
    EXPECT_TRUE(both.regserver);
    EXPECT_TRUE(both.unregister);
    // Registering and unregistering count as automation switches, but not as a start by
    // automation, which -Embedding is.
    EXPECT_FALSE(both.startedByAutomation());
    EXPECT_TRUE(both.anyAutomation());

    const StartupSwitches none = parseStartupSwitches({});
    EXPECT_FALSE(none.anyAutomation());
    EXPECT_FALSE(none.helpGeneration);
    EXPECT_TRUE(none.files.empty());
}
