#pragma once
// What help-generation mode keeps out of the screenshots for the help pages:
// every tool tip (the program's own service is not started; GTK's are
// declined as the service declines them) and focus rectangles. The program
// holds one for the rest of the run.

#include "zarn/gui/wx/popup/ToolkitTipsDeclined.h"

namespace helpgen {

class HelpScreenshots {
public:
    HelpScreenshots();
    ~HelpScreenshots();
    HelpScreenshots(const HelpScreenshots&) = delete;
    HelpScreenshots& operator=(const HelpScreenshots&) = delete;

private:
    zarn::gui::wx::ToolkitTipsDeclined toolkitTips_;
    bool keyboardCuesHidden_;
};

} // namespace helpgen
