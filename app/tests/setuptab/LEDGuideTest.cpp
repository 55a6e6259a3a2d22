// The user guide's LEDs section against the LEDs page of every display with
// an LED bar: the sentence that tells of Calculate names exactly the
// displays whose page shows the shift lights, and the one that tells of the
// flash rate exactly those whose page shows it.

#include "SetupTabTestSupport.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <setup/displays/DisplayTypeInfo.h>

#include "setuptab/LEDSetupPanel.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/text/IntEdit.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::LEDSetupPanel;

// The guide's text from its "## LEDs" heading to the next heading of that level.
std::string guideLedsSection()
{
    std::ifstream in(std::string(VANTIC_SOURCE_TREE) + "/docs/user-guide.md");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::size_t start = text.find("\n## LEDs\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find("\n## ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The section's sentences that hold the word, joined: a sentence ends at a
// full stop followed by a blank or a line break.
std::string sentencesWith(const std::string& section, const std::string& word)
{
    std::string found;
    std::size_t begin = 0;
    while (begin < section.size()) {
        std::size_t end = begin;
        while (end < section.size() &&
               !(section[end] == '.' && (end + 1 == section.size() || section[end + 1] == ' ' || section[end + 1] == '\n')))
            ++end;
        const std::string sentence = section.substr(begin, end - begin);
        if (sentence.find(word) != std::string::npos)
            found += sentence + ". ";
        begin = end + 1;
    }
    return found;
}

class LEDGuideTest : public SetupTabWindowTest {};

TEST_F(LEDGuideTest, TheGuideNamesTheDisplaysWhosePageShowsShiftLightsAndFlashRate)
{
    const std::string section = guideLedsSection();
    ASSERT_FALSE(section.empty()) << "the guide has its LEDs section";
    auto* panel = place(new LEDSetupPanel(frame_));
    const struct {
        const char* word;
        wxWindow* (*control)(const LEDSetupPanel&);
    } tells[] = {
        {"Calculate", [](const LEDSetupPanel& p) -> wxWindow* { return p.calculateButton(); }},
        {"flash rate", [](const LEDSetupPanel& p) -> wxWindow* { return p.flashRateEdit(); }},
    };
    int displays = 0;
    int shown = 0;
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.type != type || !info.leds)
            continue;
        ++displays;
        const std::shared_ptr<SetupModel> setup = newSetup(type);
        panel->setSetup(setup);
        for (const auto& tell : tells) {
            const bool onPage = tell.control(*panel)->IsShown();
            shown += onPage ? 1 : 0;
            const bool named = sentencesWith(section, tell.word).find(info.name) != std::string::npos;
            EXPECT_EQ(named, onPage) << info.name << ": \"" << tell.word << "\" " << (onPage ? "on" : "not on")
                                     << " its LEDs page";
        }
        panel->setSetup(nullptr);
    }
    EXPECT_GE(displays, 4) << "displays with an LED bar";
    EXPECT_GT(shown, 0);
}

} // namespace
