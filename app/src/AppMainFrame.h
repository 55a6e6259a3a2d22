#pragma once

#include <wx/frame.h>

#include <memory>

namespace zarn::gui::wx {
class CacheContextDefault;
}

// The main window of the program.
class AppMainFrame : public wxFrame {
public:
    AppMainFrame();
    ~AppMainFrame() override;

    // Runs once the window is shown: tells the user about an unclean last exit.
    void startup();

private:
    // The one cache context of the process, published while the frame lives.
    std::unique_ptr<zarn::gui::wx::CacheContextDefault> cacheContext_;
};
